// The help dialog in Qt: the view of InfoDlgPresenter, built from its template.
#pragma once

#include <QDialog>
#include <string>
#include <string_view>

#include "DialogLayout.h"
#include "DialogView.h"
#include "InfoDlgPresenter.h"
#include "TemplateWidgets.h"

class InfoDlg : public QDialog, public termulo::DialogView {
  Q_OBJECT

 public:
  explicit InfoDlg(QWidget* parent = nullptr);

  void accept() override;

  termulo::InfoDlgPresenter& Presenter() { return presenter; }
  const DialogLayout& Layout() const { return layout; }

  // DialogView
  std::string GetText(termulo::ControlId field) const override;
  void SetText(termulo::ControlId field, std::string_view text) override;
  void SetFocus(termulo::ControlId control) override;

 private:
  // Members are constructed in the order declared here: the constructor of `controls` places its
  // widgets in `layout`, which must therefore exist already. `presenter` receives the dialog as
  // its view and comes last, after the controls that the view's methods look up.
  DialogLayout layout;
  TemplateWidgets controls;
  termulo::InfoDlgPresenter presenter;
};
