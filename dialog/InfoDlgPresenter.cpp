/*
 * Joins a fixed table of text pieces into one help text and carries it between a string member and
 * a text field of the view. The constructor builds the text without using the view; Initialize
 * then writes it to the field and sets the focus, and OnOk reads the field back into the same
 * member.
 */
#include "InfoDlgPresenter.h"

namespace termulo {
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

}  // namespace

// helpText is declared before `view` and so is initialised first; that works because HelpText is
// static and reads no member. The reference is only stored here, so the controls need not exist
// yet.
InfoDlgPresenter::InfoDlgPresenter(DialogView& view) : helpText(HelpText()), view(view) {}

std::string InfoDlgPresenter::HelpText() {
  std::string text;
  // Appends up to the piece's terminating null, in table order, so moving a row moves its text:
  // "acos() " and then "asin() " give "acos() asin() ".
  for (const char* piece : kHelpPieces) text += piece;
  return text;
}

void InfoDlgPresenter::Initialize() {
  ExchangeData(true);
  view.SetFocus(ControlId::OkButton);
}

void InfoDlgPresenter::ExchangeData(bool toFields) {
  if (toFields) {
    view.SetText(ControlId::HelpTextEdit, helpText);
  } else {
    // Overwrites the member with whatever the field returns, so from here on helpText need not
    // equal HelpText().
    helpText = view.GetText(ControlId::HelpTextEdit);
  }
}

// Reads from the control, so it has to run while the field still exists.
void InfoDlgPresenter::OnOk() { ExchangeData(false); }

}  // namespace termulo
