// The names that the language itself gives: the built-in functions, the statistics calls and
// the keywords of declaration. The engine registers the functions from this table, the
// statistics pass and the lexer recognise the other names by it, and the function picker and the
// command line's completion offer every name of it.
#pragma once

#include <array>
#include <string_view>

#include "BuiltinFunctions.h"
#include "Elementary.h"
#include "Statistics.h"
#include "termulo/MathEngine.h"

namespace termulo {

enum class LanguageNameKind {
  Function,     // a built-in function, called as name(x)
  Statistics,   // a statistics call, @name x1 ... xn
  Declaration,  // def
  Removal,      // undef
};

struct LanguageName {
  std::string_view name;
  LanguageNameKind kind;
  MathFunction function = nullptr;                   // of a Function
  StatisticsKind statistics = StatisticsKind::Mean;  // of a Statistics call
};

// The functions in the order of registration, which is also their order in the symbol table;
// then the other names in the order in which the function picker receives them.
inline constexpr std::array<LanguageName, 25> kLanguageNames = {{
    {"acos", LanguageNameKind::Function, math::Acos},
    {"asin", LanguageNameKind::Function, math::Asin},
    {"atan", LanguageNameKind::Function, math::Atan},
    {"cos", LanguageNameKind::Function, math::Cos},
    {"cosh", LanguageNameKind::Function, math::Cosh},
    {"deg2rad", LanguageNameKind::Function, builtin::Deg2Rad},
    {"exp", LanguageNameKind::Function, math::Exp},
    {"fabs", LanguageNameKind::Function, builtin::Fabs},
    {"gon2deg", LanguageNameKind::Function, builtin::Gon2Deg},
    {"gon2rad", LanguageNameKind::Function, builtin::Gon2Rad},
    {"kf", LanguageNameKind::Function, builtin::CircleArea},
    {"ku", LanguageNameKind::Function, builtin::CircleCircumference},
    {"ln", LanguageNameKind::Function, math::Log},
    {"log10", LanguageNameKind::Function, math::Log10},
    {"sin", LanguageNameKind::Function, math::Sin},
    {"sinh", LanguageNameKind::Function, math::Sinh},
    {"tan", LanguageNameKind::Function, math::Tan},
    {"tanh", LanguageNameKind::Function, math::Tanh},
    {"sqrt", LanguageNameKind::Function, builtin::Sqrt},
    {"@miw", LanguageNameKind::Statistics, nullptr, StatisticsKind::Mean},
    {"@var", LanguageNameKind::Statistics, nullptr, StatisticsKind::Variance},
    {"@stw", LanguageNameKind::Statistics, nullptr, StatisticsKind::StandardDeviation},
    {"@stf", LanguageNameKind::Statistics, nullptr, StatisticsKind::StandardError},
    {"undef", LanguageNameKind::Removal},
    {"def", LanguageNameKind::Declaration},
}};

// The name of the one entry of `kind`, for the kinds that have one.
constexpr std::string_view KeywordOf(LanguageNameKind kind) {
  for (const LanguageName& entry : kLanguageNames) {
    if (entry.kind == kind) return entry.name;
  }
  return {};
}

inline constexpr std::string_view kDeclarationKeyword = KeywordOf(LanguageNameKind::Declaration);
inline constexpr std::string_view kRemovalKeyword = KeywordOf(LanguageNameKind::Removal);

}  // namespace termulo
