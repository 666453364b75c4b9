#pragma once

#include <QObject>

class QWidget;

// The background of a top-level window of the application. Where a compositing manager runs, the window
// gets a visual with alpha and is filled with the theme's translucent material, so what lies behind shows
// through faintly; without one, translucency would show black, so the window keeps its opaque fill.
class WindowMaterial : public QObject
{
    Q_OBJECT

public:
    // Call before the window is first shown: its visual is chosen when the native window is made.
    static void apply(QWidget *window, bool translucent);
    static bool isTranslucent(const QWidget *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit WindowMaterial(QWidget *window);
};
