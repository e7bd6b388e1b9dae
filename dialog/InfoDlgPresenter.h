// The behaviour of the help dialog: its text, shown from its beginning, with the focus on OK.
#pragma once

#include <string>

#include "DialogView.h"

namespace termulo {

class InfoDlgPresenter {
 public:
  // `view` must outlive the presenter.
  explicit InfoDlgPresenter(DialogView& view);

  // Once the window and its controls exist.
  void Initialize();
  // Writes helpText into HelpTextEdit (toFields true) or reads it back.
  void ExchangeData(bool toFields);
  // The ok command, before the dialog ends.
  void OnOk();

  // The help text, with CR LF line breaks.
  static std::string HelpText();

  std::string helpText;

 private:
  DialogView& view;
};

}  // namespace termulo
