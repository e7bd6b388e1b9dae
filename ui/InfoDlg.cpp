#include "InfoDlg.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include "ProgramInfo.h"

namespace {

// Concatenated with nothing in between: a piece that ends without a blank or a line break runs
// on into the next.
constexpr const char* kHelpPieces[] = {
    "Die Verwendung von Variablen wird unterstuetzt. So sind z. B. Ausdruecke wie 'a = pi / 2' und "
    "dann 'sin(a)' moeglich. ",
    "Dabei wird zwischen Gross- und Kleinschreibweise unterschieden.\r\n\r\n",
    "Eine Variable muß vor der ersten Verwendung über die Angabe 'def <Meine_Variable> [= "
    "<Ausdruck>]', z. B. 'def a = 3!' deklariert werden. ",
    "Ohne Zuweisung wird sie dabei mit 0 initialisiert. Die Definition kann mit 'undef "
    "<Meine_Variable>' jederzeit wieder aufgehoben werden.\r\n\r\n",
    "Durch die alleinige Angabe einer Variablen ohne Zusatz in einer Zeile wird der Inhalt "
    "derselben ausgegeben. ",
    "Durch das Trennzeichen ';' koennen mehrere Ausdruecke in einer Zeile angegeben werden, z. B. "
    "'a=3; b=4; a*b;'.",
    "Das zuletzt berechnete Ergebnis (des letzten Ausdrucks) wird dabei angezeigt.\r\n\r\n",
    "Makros (Funktiosmakros):\r\n\r\n",
    "Zur Vereinfachung der Berechnung wiederkehrender zusammengesetzter Funktionen ist die "
    "Definition von Makros wie folgt möglich:\r\n",
    "'def #<Makroname>[= <Ausdruck>]' definiert ein Funktionsmakro.\r\n",
    "'undef #<Makroname>' hebt die Definition eines Funktionsmakros auf.\r\n",
    "'#<Makroname>' innerhalb eines Ausdrucks wendet das Makro an.\r\n",
    "Bei der Definition von Makros ist folgendes zu beachten: Ein Makro kann nur einen Ausdruck "
    "enthalten (also nicht ';') und erlaubt keine Verschachtelung.\r\n\r\n",
    "Berechnungen und allgemeine Funktionen:\r\n\r\n",
    "Neben den Grundrechenarten '+', '-', '*', '/', '%', den Funktionen 'x^y' (hoch), 'n~k' (n "
    "ueber k), 'ku(r)' (Kreisumfang zum Radius r), 'kf(r)' (Kreisflaeche zur Radius r) und 'n!' "
    "(Fakultät von n) ",
    "werden zusaetzlich noch folgende mathematische Funktionen unterstuetzt:\r\n\r\n",
    "acos() ",
    "asin() ",
    "atan() ",
    "cos() ",
    "cosh() ",
    "deg2rad() ",
    "exp() ",
    "fabs() ",
    "gon2deg() ",
    "gon2rad() ",
    "ln() ",
    "log10() ",
    "sin() ",
    "sinh() ",
    "sqrt() ",
    "tan() ",
    "tanh() ",
    "\r\n\r\n",
    "Statistische Funktionen:\r\n\r\n",
    "Als Argumente können hier aktuell ausschließlich reine Zahlenreihen verwendet werden und "
    "keine Variablen. Die vorhandenen statistischen Funktionen haben alle folgende Syntax und sind "
    "nachstehend aufgeführt:\r\n\r\n",
    "@<Name> <x1> ... <xn> (z. B. '@stw 5.4 10.2 10 12.8)'\r\n\r\n",
    "@miw\t: arithm. Mittelwert\r\n",
    "@var\t: Varianz\r\n",
    "@stw\t: Standardabweichung\r\n",
    "@stf\t: Standardfehler absolut\r\n",
};

QLabel* NewLabel(QWidget* parent, const QString& text) {
  auto* label = new QLabel(text, parent);
  // Shown as it stands: an ampersand is no shortcut mark here.
  label->setTextFormat(Qt::PlainText);
  return label;
}

}  // namespace

QString InfoDlg::HelpText() {
  QString text;
  for (const char* piece : kHelpPieces) text += QString::fromUtf8(piece);
  return text;
}

InfoDlg::InfoDlg(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      helpText(HelpText()),
      layout(*this, 270, 231) {
  setWindowTitle(QStringLiteral("Info über Termulo"));
  setFont(DialogFont());

  // Created in tab order; the `layout.Place` calls below give each control its position and size
  // in dialog units, in the same order.
  auto* icon = new QLabel(this);
  icon->setObjectName(QStringLiteral("IconLabel"));
  icon->setPixmap(AppIcon().pixmap(32, 32));
  icon->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  QLabel* version = NewLabel(this, kVersionText);
  QLabel* copyright = NewLabel(this, kCopyrightNotice);
  auto* okButton = new QPushButton(QStringLiteral("&OK"), this);
  okButton->setObjectName(QStringLiteral("OkButton"));
  okButton->setDefault(true);
  HelpTextEdit = new QPlainTextEdit(this);
  HelpTextEdit->setObjectName(QStringLiteral("HelpTextEdit"));
  HelpTextEdit->setReadOnly(true);
  HelpTextEdit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  HelpTextEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  HelpTextEdit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  HelpTextEdit->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  HelpTextEdit->setFocusPolicy(Qt::StrongFocus);
  HelpTextEdit->setTabChangesFocus(true);
  QLabel* heading = NewLabel(this, QStringLiteral("Allgemeine Hinweise zur Bedienung:"));
  // Named for screen readers like the fields of the main dialog: the label without its colon.
  heading->setBuddy(HelpTextEdit);
  HelpTextEdit->setAccessibleName(QStringLiteral("Allgemeine Hinweise zur Bedienung"));

  layout.Place(icon, 7, 10, 20, 20);
  layout.Place(version, 30, 10, 119, 8);
  layout.Place(copyright, 30, 20, 119, 8);
  layout.Place(okButton, 243, 7, 20, 20);
  layout.Place(HelpTextEdit, 30, 50, 233, 172);
  layout.Place(heading, 30, 40, 115, 8);
  layout.Apply();

  connect(okButton, &QPushButton::clicked, this, &InfoDlg::accept);
  ExchangeData(true);
  okButton->setFocus();
}

void InfoDlg::ExchangeData(bool toFields) {
  if (toFields) {
    HelpTextEdit->setPlainText(
        QString(helpText).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
  } else {
    helpText = HelpTextEdit->toPlainText().replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
  }
}

void InfoDlg::accept() {
  ExchangeData(false);
  QDialog::accept();
}
