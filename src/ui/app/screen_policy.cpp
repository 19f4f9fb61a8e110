/*
 * Application-wide look and behaviour, set up once per run. configureApplication sets names, the C
 * locale, the icon and the tool-tip colours, then installs an event filter and a proxy style on
 * the application. The filter sets the hint hide pause on each polished widget, shows menu entry
 * hints itself, and on a dialog's first programmatic show widens it for its caption and centres it
 * unless code has placed it. The proxy style adds a highlight frame to focused push buttons, tool
 * buttons and combo boxes.
 */
#include "ui/app/screen_policy.h"

#include <QApplication>
#include <QBoxLayout>
#include <QDialog>
#include <QHelpEvent>
#include <QLocale>
#include <QMenu>
#include <QPainter>
#include <QProxyStyle>
#include <QScreen>
#include <QShowEvent>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOption>
#include <QToolTip>

#include "ui/app/app_icon.h"

namespace qor::ui {

void configureApplication(QApplication& app) {
    QApplication::setApplicationName(QStringLiteral("QOR"));
    QApplication::setOrganizationName(QStringLiteral("QOR"));
    // Numbers and dates are written the program's way, whatever the desktop's language.
    QLocale::setDefault(QLocale::c());
    QApplication::setWindowIcon(appIcon());
    QPalette tip = QToolTip::palette();
    tip.setColor(QPalette::ToolTipBase, Qt::white);
    tip.setColor(QPalette::ToolTipText, Qt::black);
    QToolTip::setPalette(tip);
    installScreenPolicy(app);
}

namespace {

// The platform style, with a frame in the highlight colour around the
// button or drop-down list that has the focus (the style itself shows the
// focus on edit boxes only).
class FocusStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    // The platform drawing happens first and the frame is painted over it.
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        QProxyStyle::drawControl(element, option, painter, widget);
        if (element == CE_PushButton && (option->state & State_HasFocus)) frame(option, painter);
    }

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        if ((control == CC_ToolButton || control == CC_ComboBox) && (option->state & State_HasFocus))
            frame(option, painter);
    }

private:
    static void frame(const QStyleOption* option, QPainter* painter) {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(QPen(option->palette.color(QPalette::Highlight), 2));
        painter->setBrush(Qt::NoBrush);
        // Pulling the rectangle in by one pixel keeps the 2-pixel pen inside the control's area.
        painter->drawRoundedRect(QRectF(option->rect).adjusted(1, 1, -1, -1), 3, 3);
        // save and restore leave the painter's pen, brush and hints as the caller set them.
        painter->restore();
    }
};

}  // namespace

void installScreenPolicy(QApplication& app) {
    // The property marks the application, so a second call does not add another filter or style.
    if (app.property("qorScreenPolicy").toBool()) return;
    app.setProperty("qorScreenPolicy", true);
    // The filter is parented to the application and is deleted with it.
    app.installEventFilter(new ScreenPolicy(&app));
    // The proxy wraps a new instance of the style in use, created by its name, so the platform's
    // look is kept.
    QApplication::setStyle(new FocusStyle(QStyleFactory::create(QApplication::style()->name())));
}

int captionMinWidth(const QString& caption, const QWidget* window) {
    QFont bold = window ? window->font() : QApplication::font();
    bold.setBold(true);
    const QFontMetrics fm(bold);
    // The title bar: the window icon and up to three buttons besides the
    // caption, each about as wide as a line and a half of text is high.
    const int decorations = fm.height() * 8;
    // With a font 16 pixels high and a caption 200 pixels wide: 200 * 11 / 10 = 220, plus 16 * 8 =
    // 128, gives 348. The tenth added to the caption is a margin, and integer division rounds it
    // down.
    return fm.horizontalAdvance(caption) * 11 / 10 + decorations;
}

void centreOnScreen(QWidget* window) {
    QScreen* s = window->screen();
    if (!s) s = QGuiApplication::primaryScreen();
    if (!s) return;
    const QRect free = s->availableGeometry();
    // A visible window's frame geometry includes the title bar; before it is shown only the
    // widget's own size is known.
    QSize size = window->frameGeometry().size();
    if (!window->isVisible()) size = window->size();
    // For a free area of 1920 by 1040 at the origin and an 800 by 600 window: x = (1920 - 800) / 2
    // = 560, y = (1040 - 600) / 2 = 220.
    const QPoint at(free.left() + (free.width() - size.width()) / 2, free.top() + (free.height() - size.height()) / 2);
    // A window larger than the free area would get a negative offset; the clamp keeps its top-left
    // corner on screen instead.
    window->move(QPoint(std::max(free.left(), at.x()), std::max(free.top(), at.y())));
}

void fitCaption(QWidget* window) {
    const int need = captionMinWidth(window->windowTitle(), window);
    if (window->width() >= need) return;
    QLayout* lay = window->layout();
    auto* box = qobject_cast<QBoxLayout*>(lay);
    // Under SetFixedSize the layout imposes its own size, so a minimum width set on the window
    // would not hold; the width has to come through the layout.
    if (lay && lay->sizeConstraint() == QLayout::SetFixedSize) {
        // A fixed-size dialog takes its width from its layout.
        if (!box || (box->direction() != QBoxLayout::TopToBottom && box->direction() != QBoxLayout::BottomToTop))
            return;
        // The property records the widest strut already added, so later shows do not stack another
        // one.
        if (window->property("qorCaptionStrut").toInt() >= need) return;
        const QMargins m = box->contentsMargins();
        // The strut is the width inside the margins, so the whole window ends up at need.
        box->addStrut(need - m.left() - m.right());
        window->setProperty("qorCaptionStrut", need);
        box->activate();
        window->adjustSize();
        return;
    }
    // Keeps a larger minimum width set elsewhere.
    window->setMinimumWidth(std::max(window->minimumWidth(), need));
    if (window->width() < need) window->resize(need, window->height());
}

bool ScreenPolicy::eventFilter(QObject* watched, QEvent* event) {
    if (!watched->isWidgetType()) return false;
    auto* w = static_cast<QWidget*>(watched);
    switch (event->type()) {
        case QEvent::Polish:
            // A negative duration means the widget still uses Qt's default, so widgets given their
            // own duration keep it.
            if (w->toolTipDuration() < 0) w->setToolTipDuration(kHintHidePauseMs);
            break;
        case QEvent::ToolTip:
            // A menu shows its entries' hints itself, without the widget's pause.
            if (auto* menu = qobject_cast<QMenu*>(w); menu && menu->toolTipsVisible()) {
                const auto* he = static_cast<QHelpEvent*>(event);
                if (QAction* a = menu->actionAt(he->pos())) {
                    const QString plain = QString(a->text()).remove('&');
                    // Qt uses an action's text as its tooltip when none is set, so a hint equal to
                    // the text without "&" marks is skipped as not a real hint.
                    if (!a->toolTip().isEmpty() && a->toolTip() != plain) {
                        QToolTip::showText(he->globalPos(), a->toolTip(), menu, menu->actionGeometry(a),
                                           kHintHidePauseMs);
                        // Consuming the event stops the menu from showing the same hint without
                        // the hide pause.
                        return true;
                    }
                }
            }
            break;
        case QEvent::Show:
            // Spontaneous show events come from the window system, for example when a minimised
            // window is restored, so only the show asked for by code resizes and recentres.
            if (w->isWindow() && qobject_cast<QDialog*>(w) && !static_cast<QShowEvent*>(event)->spontaneous()) {
                // A window without a title bar has no caption to fit.
                const Qt::WindowType type = w->windowType();
                if (!(w->windowFlags() & Qt::FramelessWindowHint) && type != Qt::SplashScreen && type != Qt::Popup &&
                    type != Qt::ToolTip)
                    fitCaption(w);
                // WA_Moved is set once the window has been positioned, so a dialog placed by code
                // keeps its place.
                if (!w->testAttribute(Qt::WA_Moved)) centreOnScreen(w);
            }
            break;
        default:
            break;
    }
    // The filter always lets the event through, so widgets still handle what it has acted on,
    // apart from the menu hints consumed above.
    return false;
}

}  // namespace qor::ui
