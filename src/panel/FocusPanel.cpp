#include "FocusPanel.h"

#include "PanelGeometry.h"
#include "PanelTheme.h"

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
    setMinimumSize(PanelGeometry::minimumWidth, PanelGeometry::minimumHeight);
    setMaximumSize(PanelGeometry::maximumSide, PanelGeometry::maximumSide);
    setGeometry(contentRect);
    setMouseTracking(true);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(PanelGeometry::sideMargin, 0, PanelGeometry::sideMargin, 0);
    layout->setSpacing(0);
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
    static_cast<QHBoxLayout *>(layout())->addWidget(view, 0, Qt::AlignHCenter);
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
    return rect().adjusted(PanelGeometry::sideMargin, 0, -PanelGeometry::sideMargin, 0);
}

void FocusPanel::paintEvent(QPaintEvent *)
{
    // Translucent, the content draws its own rounded material and nothing else is drawn: the side margins
    // stay fully transparent, so a compositor shows there exactly what is behind the panel (a shadow once
    // painted here showed as a darker band). Opaque, the mask cuts the rounded shape out of this fill.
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
    // Translucent, the window is left unshaped: compositors draw a shaped window's shadow around its shape,
    // which would fill the transparent side margins, and the content draws its own antialiased edge.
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
    const QRect content = contentRect();
    if (content.contains(position) || !rect().contains(position))
        return {};
    Qt::Edges edges;
    if (position.x() < content.left())
        edges |= Qt::LeftEdge;
    else if (position.x() > content.right())
        edges |= Qt::RightEdge;
    constexpr int kCornerGrip = 16;
    if (position.y() >= height() - kCornerGrip)
        edges |= Qt::BottomEdge;
    else if (position.y() < kCornerGrip)
        edges |= Qt::TopEdge;
    return edges;
}

void FocusPanel::mousePressEvent(QMouseEvent *event)
{
    const Qt::Edges edges = resizeEdgesAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && edges && windowHandle()) {
        // The window manager resizes within the minimum and maximum sizes.
        windowHandle()->startSystemResize(edges);
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void FocusPanel::mouseMoveEvent(QMouseEvent *event)
{
    const Qt::Edges edges = resizeEdgesAt(event->position().toPoint());
    const bool diagonal = edges.testFlag(Qt::TopEdge) || edges.testFlag(Qt::BottomEdge);
    const bool falling = (edges.testFlag(Qt::LeftEdge) && edges.testFlag(Qt::TopEdge)) ||
                         (edges.testFlag(Qt::RightEdge) && edges.testFlag(Qt::BottomEdge));
    if (!edges)
        unsetCursor();
    else if (!diagonal)
        setCursor(Qt::SizeHorCursor);
    else
        setCursor(falling ? Qt::SizeFDiagCursor : Qt::SizeBDiagCursor);
    QWidget::mouseMoveEvent(event);
}
