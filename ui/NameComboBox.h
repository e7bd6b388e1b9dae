// A drop-down list of names that the engine can fill and keep current.
#pragma once

#include <QComboBox>
#include <QStringList>

#include "MathEngine.h"

class QStringListModel;

// Items stay sorted without regard to letter case, and the entry chosen stays chosen when
// another one is added. Changes made through NameList never count as a choice of the user:
// only `activated` reports those.
class NameComboBox : public QComboBox, public termulo::NameList {
  Q_OBJECT

 public:
  // While a batch is open, added names are collected and go into the list when it closes, in
  // one sort and merge instead of one sorted insertion each: a state file can bring a million
  // names. Any other change or question closes the batch early, so the list never answers from
  // an unsorted state.
  class Batch {
   public:
    explicit Batch(NameComboBox& list);
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

   private:
    NameComboBox& list;
  };

  explicit NameComboBox(QWidget* parent = nullptr);

  void Add(std::string_view text) override;
  int FindExact(std::string_view text) const override;
  int GetSelection() const override;
  void RemoveAt(int index) override;
  void Select(int index) override;
  void Clear() override;

  void showPopup() override;

 private:
  // Sorted position of `item`: after the last entry that sorts equal, so that repeated names
  // keep the order of adding.
  int InsertionPoint(const QString& item) const;
  void MergePending() const;

  QStringListModel* names;
  int openBatches = 0;
  mutable QStringList pending;
};
