// A drop-down list of names that the engine can fill and keep current.
#pragma once

#include <QComboBox>

#include "MathEngine.h"

// Items stay sorted without regard to letter case, and the entry chosen stays chosen when
// another one is added. Changes made through NameList never count as a choice of the user:
// only `activated` reports those.
class NameComboBox : public QComboBox, public NameList {
  Q_OBJECT

 public:
  explicit NameComboBox(QWidget* parent = nullptr);

  void Add(std::string_view text) override;
  int FindExact(std::string_view text) const override;
  int GetSelection() const override;
  void RemoveAt(int index) override;
  void Select(int index) override;
  void Clear() override;
};
