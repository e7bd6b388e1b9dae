// Places a dialog's controls, each given by position and size in dialog units, in pixels of the
// dialog's font.
#pragma once

#include <QFont>
#include <QRect>
#include <QString>
#include <vector>

class QWidget;

// The font of the dialogs: the system's sans-serif at the size that the template gives.
QFont DialogFont(int points);

// A caption without its shortcut marks, as the toolkit draws it ("&&" stands for "&").
QString WithoutMnemonic(const QString& caption);

class DialogLayout {
 public:
  // `width` and `height`: the size of the dialog's client area in dialog units.
  DialogLayout(QWidget& dialog, int width, int height);

  void Place(QWidget* control, int x, int y, int width, int height);
  // Sets the fixed size of the dialog and the geometry of every placed control. Call it once all
  // controls have their captions.
  void Apply();

  QRect ToPixels(const QRect& units) const;
  double XUnit() const { return xUnit; }
  double YUnit() const { return yUnit; }

 private:
  struct Placement {
    QWidget* control;
    QRect units;
  };

  static int Pixels(int units, double unit);
  static int WidthNeeded(const QWidget& control);

  QWidget& dialog;
  QSize size;
  std::vector<Placement> placements;
  double xUnit = 1.0;
  double yUnit = 1.0;
};
