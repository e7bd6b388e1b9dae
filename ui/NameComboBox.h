// A drop-down list of names: it shows the entries and the choice that the dialog layer gives it,
// in that order, and reports only the user's own choices (`activated`).
#pragma once

#include <QComboBox>
#include <string>
#include <string_view>
#include <vector>

class QStringListModel;

class NameComboBox : public QComboBox {
  Q_OBJECT

 public:
  explicit NameComboBox(QWidget* parent = nullptr);

  // All entries at once; nothing is chosen.
  void SetEntries(const std::vector<std::string>& entries);
  void InsertEntry(int index, std::string_view entry);
  void RemoveEntry(int index);
  // -1 chooses none.
  void SetChoice(int index);

  void showPopup() override;

 private:
  QStringListModel* names;
};
