/*
 * Builds and runs the program's modal message dialog: a coloured band with picture and caption,
 * the wrapped message, and a row of answer buttons. Every kind outside Warning, Information and
 * Confirmation is folded into Error by normalised, so the title, band colour, picture and beep all
 * agree for unknown kinds. The constructor sizes the message from the text and the screen, and
 * picks a plain label or a scroll area. Each button click, and reject, store their answer in code_
 * before done, and Mesaj hands that stored code back through result().
 */
#include "ui/app/message_dialog.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <cmath>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

#include "ui/app/fonts.h"

namespace qor::ui {

namespace {

// Each kind without its own look is shown as an error, so the three lookups below and the beep
// share one fallback.
MessageKind normalised(MessageKind k) {
    switch (k) {
        case MessageKind::Warning:
        case MessageKind::Information:
        case MessageKind::Confirmation:
            return k;
        default:
            return MessageKind::Error;
    }
}

QStyle::StandardPixmap pictureFor(MessageKind k) {
    switch (normalised(k)) {
        case MessageKind::Warning: return QStyle::SP_MessageBoxWarning;
        case MessageKind::Information: return QStyle::SP_MessageBoxInformation;
        case MessageKind::Confirmation: return QStyle::SP_MessageBoxQuestion;
        default: return QStyle::SP_MessageBoxCritical;
    }
}

}  // namespace

QString MessageDialog::titleFor(MessageKind kind) {
    switch (normalised(kind)) {
        case MessageKind::Warning: return QStringLiteral("Atentie !");
        case MessageKind::Information: return QStringLiteral("Informatie");
        case MessageKind::Confirmation: return QStringLiteral("Confirmare");
        default: return QStringLiteral("Eroare");
    }
}

QColor MessageDialog::bandColour(MessageKind kind) {
    switch (normalised(kind)) {
        case MessageKind::Warning: return QColor(0x8b, 0x1a, 0x1a);       // dark red
        case MessageKind::Information: return QColor(0x1f, 0x5f, 0xb4);   // blue
        case MessageKind::Confirmation: return QColor(0x2e, 0x7d, 0x32);  // green
        default: return QColor(0xd3, 0x2f, 0x2f);                         // red
    }
}

// kind_ is normalised before anything reads it, so an unknown kind also beeps in showEvent.
MessageDialog::MessageDialog(const QString& caption, const QString& text, MessageKind kind, unsigned buttons,
                             QWidget* parent)
    : QDialog(parent), kind_(normalised(kind)) {
    setWindowTitle(titleFor(kind_));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setModal(true);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    // The band: picture and caption on the kind's colour.
    auto* band = new QWidget(this);
    band->setObjectName("band");
    band->setAutoFillBackground(true);
    QPalette pal = band->palette();
    pal.setColor(QPalette::Window, bandColour(kind_));
    pal.setColor(QPalette::WindowText, Qt::white);
    band->setPalette(pal);
    auto* bandLayout = new QHBoxLayout(band);
    bandLayout->setContentsMargins(14, 10, 14, 10);
    auto* picture = new QLabel(band);
    const int iconSize = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    picture->setPixmap(style()->standardIcon(pictureFor(kind_), nullptr, this).pixmap(iconSize, iconSize));
    auto* captionLabel = new QLabel(caption, band);
    captionLabel->setObjectName("caption");
    setLargeBold(captionLabel, 1.15);
    captionLabel->setWordWrap(true);
    // White on the band whatever palette the desktop gives labels.
    QPalette capPal = captionLabel->palette();
    // Setting all three colour groups keeps the caption white when the dialog is inactive or
    // disabled, not only while it has focus.
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        capPal.setColor(group, QPalette::WindowText, Qt::white);
        capPal.setColor(group, QPalette::Text, Qt::white);
    }
    captionLabel->setPalette(capPal);
    bandLayout->addWidget(picture);
    bandLayout->addSpacing(10);
    bandLayout->addWidget(captionLabel, 1);
    root->addWidget(band);

    // The message, centred and wrapped; a leading line break leaves an empty
    // first line. The width follows the longest line (up to most of the
    // screen) so that the lines stay as written; the height follows the text.
    auto* body = new QLabel(text, this);
    body_ = body;
    body->setObjectName("message");
    body->setTextFormat(Qt::PlainText);
    body->setAlignment(Qt::AlignCenter);
    body->setWordWrap(true);
    body->setTextInteractionFlags(Qt::TextSelectableByMouse);
    body->setContentsMargins(24, 14, 24, 18);
    // Without a parent screen the primary screen is used; with no screen at all a 1024 by 768 area
    // stands in for the sizes below.
    QScreen* scr = parent && parent->screen() ? parent->screen() : QGuiApplication::primaryScreen();
    const QRect free = scr ? scr->availableGeometry() : QRect(0, 0, 1024, 768);
    const QFontMetricsF fm(body->font());
    qreal longest = 0;
    for (const QString& line : text.split('\n')) longest = std::max(longest, fm.horizontalAdvance(line));
    const QMargins bm = body->contentsMargins();
    // Example: average character width 7 gives a slack of 14 pixels.
    const int slack = 2 * fm.averageCharWidth();  // glyphs drawn at another scale may be a little wider
    const int captionNeed = QFontMetrics(captionLabel->font()).horizontalAdvance(caption) + iconSize + 10 +
                            bandLayout->contentsMargins().left() + bandLayout->contentsMargins().right() + slack;
    const int maxWidth = free.width() * 85 / 100;
    // Example: a longest line of 300 pixels with slack 14 and margins 24 and 24 gives 362; the
    // floor is 44 average characters (308 here) or the caption's need, whichever is larger, and
    // the cap is 85% of the free width (1632 on a 1920-pixel screen).
    int width = static_cast<int>(std::ceil(longest)) + slack + bm.left() + bm.right();
    width = std::max({width, static_cast<int>(fm.averageCharWidth() * 44), captionNeed});
    width = std::min(width, maxWidth);
    body->setFixedWidth(width);
    // Half a line of extra height keeps the last wrapped line from being clipped.
    const int height = body->heightForWidth(width) + static_cast<int>(std::ceil(fm.height() / 2));
    const int maxHeight = free.height() * 65 / 100;
    // Example: with 1040 pixels of free height the limit is 676; a taller message goes into a
    // scroll area of exactly that height instead.
    if (height <= maxHeight) {
        body->setFixedHeight(height);
        root->addWidget(body);
    } else {
        // A very long text scrolls inside the dialog.
        auto* scroll = new QScrollArea(this);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setWidget(body);
        body->setFixedHeight(height);
        // The scroll area is widened by the scroll bar so the fixed-width message keeps its full
        // width beside it.
        scroll->setFixedSize(width + scroll->verticalScrollBar()->sizeHint().width(), maxHeight);
        root->addWidget(scroll);
    }

    // The buttons, spread evenly: equal gaps before, between and after.
    auto* bottom = new QWidget(this);
    bottom->setAutoFillBackground(true);
    QPalette bp = bottom->palette();
    bp.setColor(QPalette::Window, bp.color(QPalette::Window).darker(106));
    bottom->setPalette(bp);
    auto* row = new QHBoxLayout(bottom);
    row->setContentsMargins(0, 10, 0, 10);
    row->setSpacing(0);
    // A stretch before the first button and after each one gives equal gaps before, between and
    // after the buttons.
    row->addStretch(1);
    struct B {
        unsigned bit;
        const char* caption;
        int code;
    };
    // The array order fixes the on-screen order; only the bits present in buttons are created.
    const B order[] = {{kButtonDa, "&Da", kAnswerDa},
                       {kButtonNu, "&Nu", kAnswerNu},
                       {kButtonRenunt, "&Renunt", kAnswerRenunt},
                       {kButtonOk, "&OK", kAnswerOk}};
    int buttonWidth = 0;
    for (const B& b : order) {
        if (!(buttons & b.bit)) continue;
        auto* btn = new QPushButton(QString::fromUtf8(b.caption), bottom);
        btn->setProperty("code", b.code);
        btn->setAutoDefault(true);
        const int code = b.code;
        connect(btn, &QPushButton::clicked, this, [this, code] {
            code_ = code;
            done(code);
        });
        row->addWidget(btn);
        row->addStretch(1);
        buttons_.append(btn);
        buttonWidth = std::max(buttonWidth, btn->sizeHint().width());
    }
    // All buttons get the widest caption's width, but never less than 12 average characters.
    for (QPushButton* b : buttons_) b->setFixedWidth(std::max(buttonWidth, fontMetrics().averageCharWidth() * 12));
    // The first button created becomes the default, so Enter picks Da when present, otherwise the
    // next one in order.
    if (!buttons_.isEmpty()) buttons_.first()->setDefault(true);
    root->addWidget(bottom);

    // The dialog takes the size of its layout and cannot be resized by the user.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

void MessageDialog::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Centring runs after the base show so the window already knows its screen and final size.
    if (QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());
    if (kind_ == MessageKind::Error) QApplication::beep();
    if (!buttons_.isEmpty()) buttons_.first()->setFocus();
}

// Esc and the close box answer Renunt, even when the set has no Renunt button.
void MessageDialog::reject() {
    code_ = kAnswerRenunt;
    done(kAnswerRenunt);
}

int MessageDialog::Mesaj(const QString& caption, const QString& text, MessageKind kind, unsigned buttons) {
    // A set with none of the four known bits shows nothing and answers Renunt at once.
    if ((buttons & (kButtonDa | kButtonNu | kButtonRenunt | kButtonOk)) == 0) return kAnswerRenunt;
    MessageDialog d(caption, text, kind, buttons, QApplication::activeWindow());
    d.exec();
    // result() is the class's own code_, not QDialog's result.
    return d.result();
}

}  // namespace qor::ui
