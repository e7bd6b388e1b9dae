// A drop-down list of the dialog as the engine's NameList: a combo box that keeps its items sorted
// without regard to letter case and finds whole texts the same way.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

#include "MathEngine.h"

namespace termulo {

class ComboNameList : public NameList {
 public:
  void Attach(HWND comboBox) { combo = comboBox; }

  void Add(std::string_view text) override;
  int FindExact(std::string_view text) const override;
  int GetSelection() const override;
  void RemoveAt(int index) override;
  void Select(int index) override;
  void Clear() override;

  // The text of the chosen item; empty when nothing is chosen.
  std::string ChosenText() const;

  // Between the two calls, added names are collected and go into the list at the end, sorted
  // once: a state file can bring a million names, and the box's own sorted insertion would take
  // time in proportion to the items for each one. Any other change or question ends the batch
  // early, so the list never answers from an unsorted state.
  void BeginBatch();
  void EndBatch();

 private:
  void MergePending() const;

  HWND combo = nullptr;
  bool batching = false;
  mutable std::vector<std::wstring> pending;
};

}  // namespace termulo
