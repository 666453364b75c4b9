#include "FocusPanel.h"

#include "PanelGeometry.h"
#include "PanelTheme.h"

#include <QApplication>
#include <QBitmap>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWindow>

using namespace Qt::StringLiterals;

FocusPanel::FocusPanel(const QRect &contentRect)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    // A tool window, which Qt makes transient for the application's group leader (a hidden window): the
    // window managers that honour group transients (xfwm4 among them) keep the panel above every other
    // window of the application by that alone, without a restack that could move the focus. Mutter
    // refuses a hidden window as a transient parent and logs it; there the restack keeps the order.
    setWindowTitle(u"Kestrane"_s);
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_DeleteOnClose, false);
    setAttribute(Qt::WA_QuitOnClose, false);
    setMinimumSize(PanelGeometry::windowMinimumSize);
    setMaximumSize(PanelGeometry::windowMaximumSize);
    setGeometry(contentRect);
    setMouseTracking(true);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // The resize band lies over the content's own widgets, so its presses and cursor are taken before those
    // widgets see them. The window has no transparent margin to hold it: it is only the content of the
    // panel's frame (see PanelGeometry::transparentSide).
    qApp->installEventFilter(this);
}

void FocusPanel::setContentView(QWidget *view)
{
    if (m_content) {
        m_content->removeEventFilter(this);
        m_content->deleteLater();
    }
    m_content = view;
    view->setParent(this);
    // The content takes its new width from the store after the window has already been resized, and the
    // layout places it later still: the mask follows the content itself, or it lags one size behind.
    view->installEventFilter(this);
    layout()->addWidget(view);
    updateMask();
}

void FocusPanel::setUsesCompositing(bool compositing)
{
    m_compositing = compositing;
    setAttribute(Qt::WA_TranslucentBackground, compositing);
    updateMask();
    update();
}

QRect FocusPanel::contentRect() const
{
    if (m_content)
        return m_content->geometry();
    return rect();
}

void FocusPanel::paintEvent(QPaintEvent *)
{
    // Translucent, the content draws its own rounded material and nothing else is drawn: the corners outside
    // the rounding stay fully transparent, so a compositor shows there what is behind the panel. Opaque, the
    // mask cuts the rounded shape out of this fill.
    if (m_compositing)
        return;
    QPainter painter(this);
    painter.fillRect(rect(), PanelTheme::opaqueMaterial());
}

void FocusPanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    updateMask();
}

bool FocusPanel::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick ||
        type == QEvent::MouseMove) {
        auto *widget = qobject_cast<QWidget *>(watched);
        if (widget && widget->window() == this && handleResizeBand(widget, static_cast<QMouseEvent *>(event)))
            return true;
    }
    if (watched == m_content) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
            updateMask();
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void FocusPanel::updateMask()
{
    // Translucent, the window is left unshaped and the content draws its own antialiased edge: a shaped
    // window's edge would be cut without antialiasing.
    if (m_compositing) {
        clearMask();
        return;
    }
    // A hidden window's layout waits for the show; the mask is set now, so it is right from the first map.
    if (!isVisible() && layout())
        layout()->activate();
    QPainterPath path;
    path.addRoundedRect(QRectF(contentRect()), contentCornerRadius, contentCornerRadius);
    setMask(QRegion(path.toFillPolygon().toPolygon()));
}

Qt::Edges FocusPanel::resizeEdgesAt(const QPoint &position) const
{
    if (!rect().contains(position))
        return {};
    const int x = position.x();
    const int y = position.y();
    const bool bottomRows = y >= height() - resizeCornerGrip;
    const bool bottomBand = y >= height() - resizeBand;
    Qt::Edges edges;
    if (x < resizeBand || (bottomBand && x < resizeCornerGrip))
        edges |= Qt::LeftEdge;
    else if (x >= width() - resizeBand || (bottomBand && x >= width() - resizeCornerGrip))
        edges |= Qt::RightEdge;
    if (bottomBand || (edges && bottomRows))
        edges |= Qt::BottomEdge;
    return edges;
}

bool FocusPanel::handleResizeBand(QWidget *receiver, QMouseEvent *event)
{
    // A press that started elsewhere (a row drag, a text selection) goes on undisturbed over the band.
    if (event->type() == QEvent::MouseMove && event->buttons() != Qt::NoButton)
        return false;
    const Qt::Edges edges = resizeEdgesAt(mapFromGlobal(event->globalPosition().toPoint()));
    if (event->type() == QEvent::MouseMove) {
        showResizeCursor(receiver, edges);
        return false;
    }
    if (event->button() != Qt::LeftButton || !edges || !windowHandle())
        return false;
    // The window manager resizes within the minimum and maximum sizes.
    windowHandle()->startSystemResize(edges);
    event->accept();
    return true;
}

void FocusPanel::showResizeCursor(QWidget *receiver, Qt::Edges edges)
{
    // Set on the native window, above whatever cursor the widget under the pointer has; leaving the band
    // gives that widget's cursor back.
    QWindow *window = windowHandle();
    if (!window || (!edges && !m_resizeCursorShown))
        return;
    m_resizeCursorShown = bool(edges);
    if (!edges) {
        window->setCursor(receiver->cursor());
        return;
    }
    const bool diagonal = edges.testFlag(Qt::BottomEdge) && (edges & (Qt::LeftEdge | Qt::RightEdge));
    if (diagonal)
        window->setCursor(edges.testFlag(Qt::RightEdge) ? Qt::SizeFDiagCursor : Qt::SizeBDiagCursor);
    else
        window->setCursor(edges.testFlag(Qt::BottomEdge) ? Qt::SizeVerCursor : Qt::SizeHorCursor);
}
