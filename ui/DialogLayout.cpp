/*
 * Turns control boxes given in dialog units into pixel geometry. Place() only records a box;
 * Apply() then derives both unit sizes from the dialog's font, widens the horizontal one for long
 * captions and sets the geometry. ToPixels() reads the same two units, so before Apply() it scales
 * by their initial 1.0.
 */
#include "DialogLayout.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <algorithm>
#include <cmath>

namespace {

// Room left between a button's caption and its frame.
constexpr int kCaptionPadding = 2;

}  // namespace

QFont DialogFont(int points) {
  QFont font(QStringLiteral("Sans Serif"), points);
  font.setStyleHint(QFont::SansSerif);
  return font;
}

QString WithoutMnemonic(const QString& caption) {
  QString shown;
  shown.reserve(caption.size());
  for (qsizetype index = 0; index < caption.size(); ++index) {
    // The mark is skipped and the character after it copied unexamined, so "&OK" gives "OK" and "A
    // && B" gives "A & B". An ampersand at the very end marks nothing and stays.
    if (caption[index] == u'&' && index + 1 < caption.size()) ++index;
    shown += caption[index];
  }
  return shown;
}

DialogLayout::DialogLayout(QWidget& dialog, int width, int height)
    : dialog(dialog), size(width, height) {}

void DialogLayout::Place(QWidget* control, int x, int y, int width, int height) {
  placements.push_back({control, QRect(x, y, width, height)});
}

void DialogLayout::Apply() {
  const QFontMetrics metrics(dialog.font());
  xUnit = metrics.averageCharWidth() / 4.0;
  yUnit = metrics.height() / 8.0;
  // Fonts wider than the one the layout was drawn for (DejaVu Sans, Debian's sans-serif, is)
  // would cut captions off: widen the horizontal unit until every caption fits its box.
  for (const Placement& placement : placements) {
    const int needed = WidthNeeded(*placement.control);
    // One unit serves the whole dialog, so the most demanding caption decides: 90 pixels in a box
    // 40 units wide raise the unit to at least 2.25. Zero means that there is no caption to fit.
    if (needed > 0) xUnit = std::max(xUnit, static_cast<double>(needed) / placement.units.width());
  }
  for (const Placement& placement : placements) {
    placement.control->setGeometry(ToPixels(placement.units));
  }
  dialog.setFixedSize(Pixels(size.width(), xUnit), Pixels(size.height(), yUnit));
}

QRect DialogLayout::ToPixels(const QRect& units) const {
  return QRect(Pixels(units.x(), xUnit), Pixels(units.y(), yUnit), Pixels(units.width(), xUnit),
               Pixels(units.height(), yUnit));
}

// The small subtraction absorbs floating-point error: a product of 90.00000000000001 stays 90
// instead of becoming 91.
int DialogLayout::Pixels(int units, double unit) {
  // Rounded up, so that a box sized by WidthNeeded() never loses its last pixel.
  return static_cast<int>(std::ceil(units * unit - 1e-9));
}

int DialogLayout::WidthNeeded(const QWidget& control) {
  const QFontMetrics metrics(control.font());
  if (const auto* label = qobject_cast<const QLabel*>(&control)) {
    if (label->text().isEmpty()) return 0;
    const QMargins margins = label->contentsMargins();
    return metrics.horizontalAdvance(label->text()) + margins.left() + margins.right() +
           2 * label->margin();
  }
  if (const auto* button = qobject_cast<const QPushButton*>(&control)) {
    QStyleOptionButton option;
    option.initFrom(button);
    // A trial rectangle: only the difference between its width and that of its contents is used,
    // as the style's share of the button.
    option.rect = QRect(0, 0, 1000, 100);
    if (button->autoDefault()) option.features |= QStyleOptionButton::AutoDefaultButton;
    if (button->isDefault()) option.features |= QStyleOptionButton::DefaultButton;
    const QRect contents =
        button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
    const int inset = option.rect.width() - contents.width();
    return metrics.horizontalAdvance(WithoutMnemonic(button->text())) + inset + 2 * kCaptionPadding;
  }
  return 0;
}
