#include "platform/StatusStrip.h"

#include "platform/PixelSpan.h"
#include "platform/X11Connection.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <cmath>
#include <optional>
#include <xcb/xcb.h>

// The tooltip: plain text on a light box, under the strip's right edge.
class StatusStrip::ToolTipWindow : public QRasterWindow {
public:
    explicit ToolTipWindow(const QString& text) : text_(text) {
        setFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                 Qt::WindowDoesNotAcceptFocus);
        const QFontMetrics metrics(font());
        const QRect bounds = metrics.boundingRect(QRect(0, 0, 600, 1000), Qt::TextWordWrap, text_);
        resize(bounds.width() + 12, bounds.height() + 8);
    }
    QFont font() const { return QGuiApplication::font(); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(QRect(QPoint(0, 0), size()), QColor(0xf2, 0xf2, 0xf2));
        painter.setPen(QColor(0x20, 0x20, 0x20));
        painter.setFont(font());
        painter.drawText(QRect(QPoint(0, 0), size()).adjusted(6, 4, -6, -4), Qt::TextWordWrap,
                         text_);
    }

private:
    QString text_;
};

namespace {

// The screen's right edge in device pixels where it is known: on X11 with a single screen, the
// root window's width.
std::optional<int> deviceRightOfOnlyScreen() {
    xcb_connection_t* connection = X11Connection::current();
    if (!connection || QGuiApplication::screens().size() != 1)
        return std::nullopt;
    const xcb_screen_t* root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    return root ? std::optional<int>(root->width_in_pixels) : std::nullopt;
}

} // namespace

StatusStrip::StatusStrip() {
    setFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
             Qt::WindowDoesNotAcceptFocus);
    hover_.setSingleShot(true);
    hover_.setInterval(700);
    connect(&hover_, &QTimer::timeout, this, [this] {
        if (toolTip_.isEmpty())
            return;
        tip_ = std::make_unique<ToolTipWindow>(toolTip_);
        const QRect frame = geometry();
        const QRect screen = this->screen() ? this->screen()->geometry() : frame;
        int x = std::min(frame.right() + 1, screen.right() + 1) - tip_->width();
        tip_->setPosition(std::max(screen.left(), x), frame.bottom() + 1);
        tip_->show();
    });
    // The strip stays at the top right of whichever screen is primary, at its present size.
    connect(qGuiApp, &QGuiApplication::primaryScreenChanged, this,
            &StatusStrip::followPrimaryScreen);
    followPrimaryScreen();
}

void StatusStrip::followPrimaryScreen() {
    // Only our own watch: the window's own links to its screens stay.
    disconnect(primaryWatch_);
    if (QScreen* primary = QGuiApplication::primaryScreen())
        primaryWatch_ = connect(primary, &QScreen::geometryChanged, this, &StatusStrip::relayout);
    relayout();
}

StatusStrip::~StatusStrip() = default;

QFont StatusStrip::titleFont() const {
    QFont font = QGuiApplication::font();
    font.setPointSizeF(12);
    font.setWeight(title_.weight);
    return font;
}

QImage StatusStrip::renderedImage() const {
    if (!image_)
        return {};
    return image_(devicePixelRatio(), foreground);
}

void StatusStrip::relayout() {
    int width = padding * 2;
    const QImage image = renderedImage();
    const int imageWidth =
        image.isNull() ? 0 : int(std::ceil(image.deviceIndependentSize().width()));
    width += imageWidth;
    if (!title_.text.isEmpty()) {
        const QFontMetrics metrics(titleFont());
        width += (imageWidth ? gap : 0) + metrics.horizontalAdvance(title_.text);
    }
    width = std::max(width, height);
    QScreen* primary = QGuiApplication::primaryScreen();
    const QRect screen = primary ? primary->geometry() : QRect(0, 0, 1024, 768);
    PixelSpan::Span span{screen.right() + 1 - width, width};
    // On a fractional scale the plain span can end a device pixel past the screen's edge; the
    // strip then takes a point or two more of padding to end on it. A root wider than the screen
    // (a framebuffer larger than the monitor) says nothing of the screen's edge.
    const qreal scale = devicePixelRatio();
    if (const auto deviceRight = deviceRightOfOnlyScreen();
        deviceRight && qRound(*deviceRight / scale) == screen.right() + 1)
        span = PixelSpan::flushRight(screen.right() + 1, width, scale, *deviceRight);
    setGeometry(span.left, screen.top(), span.width, height);
    update();
}

void StatusStrip::setImage(StatusItem::Image image) {
    image_ = std::move(image);
    relayout();
}

void StatusStrip::setText(const StatusItem::Title& title) {
    if (title == title_)
        return;
    title_ = title;
    relayout();
}

void StatusStrip::setToolTip(const QString& text) {
    toolTip_ = text;
    if (tip_) {
        tip_.reset();
        hover_.start();
    }
}

void StatusStrip::setAccessibleName(const QString& text) {
    setTitle(text);
}

bool StatusStrip::toolTipShown() const {
    return tip_ && tip_->isVisible();
}

void StatusStrip::setHighlighted(bool on) {
    if (on == highlighted_)
        return;
    highlighted_ = on;
    update();
}

void StatusStrip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(QRect(QPoint(0, 0), size()),
                     highlighted_ ? highlightedBackground : background);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    qreal x = padding;
    const QImage image = renderedImage();
    if (!image.isNull()) {
        const QSizeF size = image.deviceIndependentSize();
        painter.drawImage(QPointF(x, (height - size.height()) / 2), image);
        x += size.width() + gap;
    }
    if (!title_.text.isEmpty()) {
        painter.setFont(titleFont());
        painter.setPen(title_.color.value_or(foreground));
        painter.drawText(QRectF(x, 0, this->width() - x, height), Qt::AlignVCenter | Qt::AlignLeft,
                         title_.text);
    }
}

void StatusStrip::mousePressEvent(QMouseEvent* event) {
    pressed_ = event->button() == Qt::LeftButton;
    hover_.stop();
    tip_.reset();
}

void StatusStrip::mouseReleaseEvent(QMouseEvent* event) {
    // Like a button: the click counts when it ends over the strip.
    if (pressed_ && event->button() == Qt::LeftButton &&
        QRect(QPoint(0, 0), size()).contains(event->position().toPoint()))
        emit clicked(frameGeometry());
    pressed_ = false;
}

bool StatusStrip::event(QEvent* event) {
    if (event->type() == QEvent::Enter) {
        hover_.start();
    } else if (event->type() == QEvent::Leave) {
        hover_.stop();
        tip_.reset();
    }
    return QRasterWindow::event(event);
}
