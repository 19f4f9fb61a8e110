/*
 * Builds the modal administration dialog: the unit's identity, the new-password pair, the
 * calculation parameters with a recalculation button, and this workstation's server and backup
 * folders. The constructor lays the groups out and fills them through load. On each show from the
 * program, showEvent tries the arrangements from widest to narrowest and keeps the first that fits
 * the free screen area. Saving takes two steps: memoreaza checks and tidies the fields before
 * accept, then done writes them through save, or reloads the stored values on any other close.
 * Changing or clearing the server path sets endProgram_ and rejects the dialog.
 */
#include "ui/admin/admin_screen.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QShowEvent>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "admin/admin_checks.h"
#include "ui/admin/admin_messages.h"
#include "admin/admin_values.h"
#include "admin/password/password.h"
#include "ui/app/actions.h"
#include "ui/app/app_icon.h"
#include "ui/app/keyboard.h"
#include "checks/numeric_mask.h"
#include "ui/app/rule_edit.h"
#include "ui/app/run_context.h"
#include "ui/app/screen_policy.h"
#include "ui/admin/password_dialogs.h"
#include "ui/app/ui_services.h"
#include "calc/recalculation.h"
#include "register/codes.h"

namespace qor::ui {

namespace fs = std::filesystem;

namespace {

QToolButton* smallButton(QWidget* parent, QStyle::StandardPixmap pic, const QString& hint) {
    auto* b = new QToolButton(parent);
    b->setIcon(parent->style()->standardIcon(pic));
    b->setToolTip(hint);
    // Auto-raise keeps these icon-only buttons flat until the mouse is over them.
    b->setAutoRaise(true);
    return b;
}

QLabel* pathLabel(QWidget* parent) {
    // "-" is the text shown for no path; the minimum width of about 40 average characters keeps a
    // folder readable.
    auto* l = new QLabel(QStringLiteral("-"), parent);
    l->setFrameShape(QFrame::StyledPanel);
    l->setFrameShadow(QFrame::Sunken);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    l->setMinimumWidth(l->fontMetrics().averageCharWidth() * 40);
    return l;
}

std::string machineSetting(const char* key) {
    try {
        // Any failure to read gives an empty value, which load treats as no path stored.
        return run().settings().readMachineSetting(key);
    } catch (const std::exception&) {
        return {};
    }
}

void writeMachineSetting(const char* key, const std::string& value) {
    try {
        run().settings().writeMachineSetting(key, value);
    } catch (const std::exception& e) {
        // Errors are reported here and not passed on, so callers carry on as if the write had
        // succeeded.
        prompts().message(QStringLiteral("Administrare"), QString::fromStdString(e.what()), MessageKind::Error);
    }
}

// The folder picked for a workstation key, without a trailing separator;
// empty when cancelled.
std::string pickedFolder(QWidget* parent, const QString& title) {
    // Starts in the home folder; an empty answer means cancelled, and only a real pick is
    // normalised.
    const QString picked = prompts().pickFolder(parent, title, QDir::homePath());
    return picked.isEmpty() ? std::string() : admin::normalisePickedFolder(ss(picked));
}

// Stergere cale: after the question, the key gets `stored` and the label
// `shown`. False when there was nothing to clear or the answer was not Da.
bool clearPath(QLabel* label, const char* key, const std::string& stored, const QString& shown,
               const char* nothingToClear, const admin::Message& question, const admin::Message& done) {
    // The label's shown text decides whether anything is set, not the stored key.
    if (auto p = admin::nothingToClear(ss(label->text()), nothingToClear)) {
        prompts().showProblem(qs(*p), label);
        return false;
    }
    if (!confirmed(question)) return false;
    // The label changes before the write, so it shows the cleared state even when writing reports
    // an error.
    label->setText(shown);
    writeMachineSetting(key, stored);
    showMessage(done);
    return true;
}

}  // namespace

AdminScreen::AdminScreen(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Administrare program"));
    setWindowIcon(appIcon());
    setSizeGripEnabled(true);
    auto* root = new QVBoxLayout(this);

    // Everything but the two closing buttons scrolls when the screen is small.
    scroll_ = new QScrollArea(this);
    scroll_->setObjectName("adminScroll");
    // The content fills the viewport, and scroll bars appear only when it needs more room than the
    // viewport has.
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    content_ = new QWidget(scroll_);
    content_->setObjectName("adminContent");
    contentGrid_ = new QGridLayout(content_);
    contentGrid_->setContentsMargins(0, 0, 0, 0);
    scroll_->setWidget(content_);
    // Stretch 1 gives all spare height to the scrolled part, while the button row keeps its own
    // height.
    root->addWidget(scroll_, 1);

    // The office.
    unitBox_ = new QGroupBox(QStringLiteral("Unitatea"), content_);
    auto* form = new QFormLayout(unitBox_);
    UnitateE = new QLineEdit(unitBox_);
    Localit = new QLineEdit(unitBox_);
    JudetC = new QComboBox(unitBox_);
    for (std::string_view j : codes::judete()) JudetC->addItem(qs(j));
    // No county is selected until load sets one.
    JudetC->setCurrentIndex(-1);
    PrimarE = new QLineEdit(unitBox_);
    SecretarE = new QLineEdit(unitBox_);
    // Up to 9 digits and no decimals; 16 average characters leave room for them.
    CodFiscalE = new NumericEdit(unitBox_, 9, 0);
    CodFiscalE->setMaximumWidth(CodFiscalE->fontMetrics().averageCharWidth() * 16);
    OperatorE = new QLineEdit(unitBox_);
    for (QLineEdit* e : {UnitateE, Localit, PrimarE, SecretarE, OperatorE})
        e->setMinimumWidth(e->fontMetrics().averageCharWidth() * 34);
    form->addRow(QStringLiteral("Denumirea unitatii"), UnitateE);
    form->addRow(QStringLiteral("Localitatea"), Localit);
    form->addRow(QStringLiteral("Judetul"), JudetC);
    form->addRow(QStringLiteral("Primar"), PrimarE);
    form->addRow(QStringLiteral("Secretar"), SecretarE);
    form->addRow(QStringLiteral("Cod Fiscal"), CodFiscalE);
    form->addRow(QStringLiteral("Operator"), OperatorE);

    // The administration password.
    passBox_ = new QGroupBox(QStringLiteral("Parola de administrator"), content_);
    auto* pf = new QGridLayout(passBox_);
    Edit1 = new QLineEdit(passBox_);
    Edit2 = new QLineEdit(passBox_);
    for (QLineEdit* e : {Edit1, Edit2}) {
        showPasswordAsStars(e);
        // At most 32 characters in either copy of the new password.
        e->setMaxLength(32);
    }
    PassBut = new QPushButton(QStringLiteral("&Schimba parola"), passBox_);
    pf->addWidget(new QLabel(QStringLiteral("Parola noua"), passBox_), 0, 0);
    pf->addWidget(Edit1, 0, 1);
    pf->addWidget(new QLabel(QStringLiteral("Inca odata"), passBox_), 1, 0);
    pf->addWidget(Edit2, 1, 1);
    pf->addWidget(PassBut, 0, 2, 2, 1);
    connect(PassBut, &QPushButton::clicked, this, &AdminScreen::schimbaParola);
    // Tags the second copy with the button that Enter should press.
    Edit2->setProperty("enterPresses", QVariant::fromValue(static_cast<QAbstractButton*>(PassBut)));

    // The calculation parameters.
    calcBox_ = new QGroupBox(QStringLiteral("Parametri de calcul"), content_);
    calcGrid_ = new QGridLayout(calcBox_);
    // params and paramLabels_ are indexed like calcParamInfo, so the loop needs info to have no
    // more entries than params holds.
    const auto& info = calcParamInfo();
    for (std::size_t i = 0; i < info.size(); ++i) {
        params[i] = new NumericEdit(calcBox_, info[i].maxDigits, info[i].maxDecimals);
        params[i]->setObjectName(qs(info[i].key));
        params[i]->setFixedWidth(params[i]->fontMetrics().averageCharWidth() * 12);
        paramLabels_[i] = new QLabel(qs(info[i].label), calcBox_);
        paramLabels_[i]->setBuddy(params[i]);
    }
    RecalcBut = new QPushButton(QStringLiteral("Recalculare Cereri"), calcBox_);
    connect(RecalcBut, &QPushButton::clicked, this, [this] {
        // The parameters as shown now (saved or not) drive the calculation.
        CalcParameters p;
        for (std::size_t i = 0; i < params.size(); ++i) p.texts[i] = ss(params[i]->text());
        RecalcOptions o;
        o.interactive = true;
        o.messages = &prompts();
        o.user = run().values().workstationUser;
        // Any exception ends the recalculation with an error message, and the dialog stays open.
        try {
            recalculateAll(run().store(), run().settings(), p, o);
        } catch (const std::exception& e) {
            prompts().message(QStringLiteral("Recalculare Cereri"), QString::fromStdString(e.what()),
                              MessageKind::Error);
        }
    });

    // The paths of this workstation.
    pathsBox_ = new QGroupBox(QStringLiteral("Statia de lucru"), content_);
    auto* pg = new QGridLayout(pathsBox_);
    CaleServer = pathLabel(pathsBox_);
    CaleSalvari = pathLabel(pathsBox_);
    ServerSetB = smallButton(pathsBox_, QStyle::SP_DirOpenIcon, QStringLiteral("Modificare cale server."));
    ServerClearB =
        smallButton(pathsBox_, QStyle::SP_DialogDiscardButton, QStringLiteral("Stergere cale server. Lucru local."));
    BackupSetB = smallButton(pathsBox_, QStyle::SP_DirOpenIcon, QStringLiteral("Modificare cale salvari automate."));
    BackupClearB =
        smallButton(pathsBox_, QStyle::SP_DialogDiscardButton, QStringLiteral("Stergere cale salvari automate."));
    pg->addWidget(new QLabel(QStringLiteral("Cale Server :"), pathsBox_), 0, 0);
    pg->addWidget(CaleServer, 0, 1);
    pg->addWidget(ServerSetB, 0, 2);
    pg->addWidget(ServerClearB, 0, 3);
    pg->addWidget(new QLabel(QStringLiteral("Cale Salvari :"), pathsBox_), 1, 0);
    pg->addWidget(CaleSalvari, 1, 1);
    pg->addWidget(BackupSetB, 1, 2);
    pg->addWidget(BackupClearB, 1, 3);
    // Column 1 takes the spare width, so the path labels widen while the buttons stay small.
    pg->setColumnStretch(1, 1);
    connect(ServerSetB, &QToolButton::clicked, this, &AdminScreen::changeServerPath);
    connect(ServerClearB, &QToolButton::clicked, this, &AdminScreen::clearServerPath);
    connect(BackupSetB, &QToolButton::clicked, this, &AdminScreen::changeBackupPath);
    connect(BackupClearB, &QToolButton::clicked, this, &AdminScreen::clearBackupPath);

    buttonRow_ = new QWidget(this);
    auto* buttons = new QHBoxLayout(buttonRow_);
    buttons->setContentsMargins(0, 0, 0, 0);
    SaveBut = new QPushButton(style()->standardIcon(QStyle::SP_DialogSaveButton), QStringLiteral("&Memoreaza"), this);
    CancelBut = new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton), QStringLiteral("&Renunt"), this);
    buttons->addStretch(1);
    buttons->addWidget(SaveBut);
    buttons->addSpacing(24);
    buttons->addWidget(CancelBut);
    buttons->addStretch(1);
    root->addWidget(buttonRow_);
    // The dialog closes only when memoreaza returns true, and done then writes the values.
    connect(SaveBut, &QPushButton::clicked, this, [this] {
        if (memoreaza()) accept();
    });
    // Renunt rejects, and done then reloads the stored values.
    connect(CancelBut, &QPushButton::clicked, this, &QDialog::reject);

    // Enter: "&Memoreaza" is the one default button; Enter on a focused
    // button presses that button, except "Recalculare Cereri", which only a
    // click or the space bar starts (Enter there moves on like in a field).
    for (QPushButton* b : {SaveBut, CancelBut, PassBut}) b->setAutoDefault(true);
    RecalcBut->setAutoDefault(false);
    RecalcBut->setProperty("enterMovesOn", true);
    SaveBut->setDefault(true);

    // Tab order is reading order: unit, password, parameters, paths, buttons.
    QList<QWidget*> order = {UnitateE, Localit, JudetC, PrimarE, SecretarE, CodFiscalE, OperatorE, Edit1, Edit2, PassBut};
    for (NumericEdit* p : params) order << p;
    order << RecalcBut << ServerSetB << ServerClearB << BackupSetB << BackupClearB << SaveBut << CancelBut;
    // Each widget's Tab goes to the next in the list.
    for (int i = 0; i + 1 < order.size(); ++i) setTabOrder(order[i], order[i + 1]);
    // A field reached with Tab or Enter is scrolled into sight.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        // Only widgets inside the scrolled content are scrolled to, with an 8-pixel margin, since
        // the closing buttons sit outside it.
        if (now && content_->isAncestorOf(now)) scroll_->ensureWidgetVisible(now, 8, 8);
    });

    EnterMovesOn::install(this);
    // Wide is only a starting layout; showEvent picks the one that fits the screen.
    arrange(Arrangement::Wide);
    // The fields are filled once here; showEvent clears only the password pair.
    load();
}

void AdminScreen::arrange(Arrangement a) {
    arrangement_ = a;
    // The parameters: two columns, or one on a narrow screen.
    for (std::size_t i = 0; i < params.size(); ++i) {
        // Everything leaves the grid first, so a repeated call never leaves a widget in two cells;
        // removeWidget keeps the widgets alive.
        calcGrid_->removeWidget(paramLabels_[i]);
        calcGrid_->removeWidget(params[i]);
    }
    calcGrid_->removeWidget(RecalcBut);
    // The stretches a previous arrangement set are reset.
    for (int c = 0; c < 4; ++c) calcGrid_->setColumnStretch(c, 0);
    const int n = static_cast<int>(params.size());
    // Paired and NarrowColumn put labels and edits in one pair of columns, with the button
    // spanning both under the last row.
    if (a == Arrangement::Paired || a == Arrangement::NarrowColumn) {
        for (int i = 0; i < n; ++i) {
            calcGrid_->addWidget(paramLabels_[i], i, 0);
            calcGrid_->addWidget(params[i], i, 1);
        }
        calcGrid_->addWidget(RecalcBut, n, 0, 1, 2);
        calcGrid_->setColumnStretch(0, 1);
    } else {
        // Wide and Column fill two column pairs top to bottom: with 7 parameters rows is 4, so 0
        // to 3 go in columns 0-1 and 4 to 6 in columns 2-3, rows 0 to 2.
        const int rows = (n + 1) / 2;
        for (int i = 0; i < n; ++i) {
            const int row = i % rows, col = (i / rows) * 2;
            calcGrid_->addWidget(paramLabels_[i], row, col);
            calcGrid_->addWidget(params[i], row, col + 1);
        }
        // With an odd count the button fills the empty last cell of the second pair (row 3 for 7);
        // with an even count it goes on a new row (row 4 for 8).
        calcGrid_->addWidget(RecalcBut, rows - 1 + (n % 2 == 0 ? 1 : 0), 2, 1, 2);
        calcGrid_->setColumnStretch(0, 1);
        calcGrid_->setColumnStretch(2, 1);
    }
    // The groups: two columns side by side, or one under the other in
    // reading order.
    for (QWidget* g : {unitBox_, passBox_, calcBox_, pathsBox_}) contentGrid_->removeWidget(g);
    // Rows and columns 0 to 3, the cells any arrangement uses, lose their old stretch.
    for (int i = 0; i < 4; ++i) {
        contentGrid_->setColumnStretch(i, 0);
        contentGrid_->setRowStretch(i, 0);
    }
    // Wide: unit above password on the left, parameters above paths on the right, columns weighted
    // 2 to 3; row 1 takes the spare height.
    if (a == Arrangement::Wide) {
        contentGrid_->addWidget(unitBox_, 0, 0);
        contentGrid_->addWidget(passBox_, 1, 0);
        contentGrid_->addWidget(calcBox_, 0, 1);
        contentGrid_->addWidget(pathsBox_, 1, 1);
        contentGrid_->setColumnStretch(0, 2);
        contentGrid_->setColumnStretch(1, 3);
        contentGrid_->setRowStretch(1, 1);
    } else if (a == Arrangement::Paired) {
        // Paired: unit and password side by side, the other two spanning both columns; the empty
        // row 3 takes the spare height, so the groups stay at the top.
        contentGrid_->addWidget(unitBox_, 0, 0);
        contentGrid_->addWidget(passBox_, 0, 1);
        contentGrid_->addWidget(calcBox_, 1, 0, 1, 2);
        contentGrid_->addWidget(pathsBox_, 2, 0, 1, 2);
        contentGrid_->setColumnStretch(0, 1);
        contentGrid_->setColumnStretch(1, 1);
        contentGrid_->setRowStretch(3, 1);
    } else {
        // Column and NarrowColumn: one group under another, the paths group in row 3 taking the
        // spare height.
        contentGrid_->addWidget(unitBox_, 0, 0);
        contentGrid_->addWidget(passBox_, 1, 0);
        contentGrid_->addWidget(calcBox_, 2, 0);
        contentGrid_->addWidget(pathsBox_, 3, 0);
        contentGrid_->setColumnStretch(0, 1);
        contentGrid_->setRowStretch(3, 1);
    }
    // The layout is recomputed now, so the sizeHint that wantedSize reads right after reflects
    // this arrangement.
    contentGrid_->invalidate();
    contentGrid_->activate();
}

// The dialog's size with nothing scrolled: the content's hint plus the root margins, one spacing
// and the button row. A negative spacing means the style's default, counted here as 6 pixels.
QSize AdminScreen::wantedSize() const {
    const QSize content = contentGrid_->sizeHint();
    const QMargins m = layout()->contentsMargins();
    const int spacing = layout()->spacing() < 0 ? 6 : layout()->spacing();
    return QSize(content.width() + m.left() + m.right(),
                 content.height() + spacing + buttonRow_->sizeHint().height() + m.top() + m.bottom());
}

void AdminScreen::fitToScreen(const QRect& free) {
    // The title bar and the window frame take some of the free area.
    const int titleBar = fontMetrics().height() * 2 + 8;
    const QSize room(free.width() - 16, free.height() - titleBar);
    // The width a vertical scroll bar adds, with 4 pixels to spare.
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this) + 4;
    // If no arrangement fits, NarrowColumn is used anyway.
    Arrangement chosen = Arrangement::NarrowColumn;
    for (Arrangement a : {Arrangement::Wide, Arrangement::Column, Arrangement::Paired, Arrangement::NarrowColumn}) {
        arrange(a);
        const QSize want = wantedSize();
        // A scroll bar is counted only when the height overflows: in a 1000x700 room, a want of
        // 600x900 with a 20-pixel bar needs 620, which fits.
        const int width = want.height() > room.height() ? want.width() + bar : want.width();
        if (width <= room.width()) {
            chosen = a;
            break;
        }
    }
    arrange(chosen);
    QSize want = wantedSize();
    if (want.height() > room.height()) want.setWidth(want.width() + bar);
    // What exceeds the free area is reached by scrolling.
    const QSize size = want.boundedTo(room);
    // The scrolled part never needs a horizontal bar when it fits.
    content_->setMinimumWidth(std::min(contentGrid_->sizeHint().width(), size.width() - bar));
    // The user may shrink the dialog to 60 average characters by 300 pixels, but never below the
    // chosen size when that is smaller.
    setMinimumSize(std::min(size.width(), fontMetrics().averageCharWidth() * 60), std::min(size.height(), 300));
    resize(size);
}

void AdminScreen::load() {
    // The automatic backup folder: the stored one, or a default one found now.
    std::string backupPath = machineSetting("CALESALVARI");
    // A key holding "-", as clearing writes it, is not empty, so no default folder is looked for
    // again.
    if (backupPath.empty()) {
        const fs::path home = QDir::homePath().toStdString();
        // A default found is written back at once, so later loads read it from the key.
        if (auto found = admin::findDefaultBackupFolder(admin::defaultBackupCandidates(home))) {
            backupPath = found->string();
            writeMachineSetting("CALESALVARI", backupPath);
        }
    }
    CaleSalvari->setText(backupPath.empty() ? QStringLiteral("-") : qs(backupPath));
    const std::string server = machineSetting("SERVER");
    CaleServer->setText(server.empty() ? QStringLiteral("-") : qs(server));
    // In network mode the label shows the data folder in use instead of the stored key.
    if (run().values().mode() == startup::Mode::Network) CaleServer->setText(qs(run().values().dataDir));

    AdminValues v;
    // Starts from the current values, so a failed load still leaves them in the fields.
    if (auto cur = currentAdminValues()) v = *cur;
    try {
        loadAdminValues(v, run().settings());
    } catch (const std::exception&) {
    }
    UnitateE->setText(qs(v.unitate));
    Localit->setText(qs(v.localitate));
    // An index outside the list clears the choice.
    JudetC->setCurrentIndex(v.judet >= 0 && v.judet < JudetC->count() ? v.judet : -1);
    PrimarE->setText(qs(v.primar));
    SecretarE->setText(qs(v.secretar));
    // An empty cod fiscal shows as 0.
    CodFiscalE->setText(v.codFiscal.empty() ? QStringLiteral("0") : qs(v.codFiscal));
    OperatorE->setText(qs(v.operatorName));
    for (std::size_t i = 0; i < params.size(); ++i) params[i]->setText(qs(v.parameters.texts[i]));
}

bool AdminScreen::memoreaza() {
    admin::IdentityFields f;
    f.unitate = ss(UnitateE->text());
    f.localit = ss(Localit->text());
    f.primar = ss(PrimarE->text());
    f.secretar = ss(SecretarE->text());
    f.operatorName = ss(OperatorE->text());
    f.codFiscal = ss(CodFiscalE->text());
    f.judet = JudetC->currentIndex();
    // The text fields are written back from f, so the form checkSave leaves them in is what the
    // screen shows and save stores.
    const admin::SaveProblem problem = admin::checkSave(f);
    UnitateE->setText(qs(f.unitate));
    Localit->setText(qs(f.localit));
    PrimarE->setText(qs(f.primar));
    SecretarE->setText(qs(f.secretar));
    OperatorE->setText(qs(f.operatorName));
    QWidget* at = nullptr;
    switch (problem.field) {
        case admin::Field::CodFiscal: at = CodFiscalE; break;
        case admin::Field::Unitate: at = UnitateE; break;
        case admin::Field::Localit: at = Localit; break;
        case admin::Field::None: break;
    }
    // Focus moves to the field with the problem, the message is shown beside it, and the dialog
    // stays open.
    if (at) {
        at->setFocus();
        prompts().showProblem(qs(problem.text), at);
        return false;
    }
    // Parameters and cod fiscal are rewritten from their parsed values, so save stores that form
    // rather than the typed text.
    for (NumericEdit* p : params) p->setText(qs(formatFixed(p->value())));
    CodFiscalE->setText(qs(formatFixed(CodFiscalE->value())));
    return true;
}

// Starts from the current values so that fields not on this screen keep theirs; the current values
// change only when writing the settings succeeds, and a failure is shown while the dialog still
// closes.
void AdminScreen::save() {
    AdminValues v;
    if (auto cur = currentAdminValues()) v = *cur;
    v.unitate = ss(UnitateE->text());
    v.localitate = ss(Localit->text());
    v.judet = JudetC->currentIndex();
    v.primar = ss(PrimarE->text());
    v.secretar = ss(SecretarE->text());
    v.codFiscal = ss(CodFiscalE->text());
    v.operatorName = ss(OperatorE->text());
    for (std::size_t i = 0; i < params.size(); ++i) v.parameters.texts[i] = ss(params[i]->text());
    try {
        saveAdminValues(v, run().settings());
        setCurrentAdminValues(v);
    } catch (const std::exception& e) {
        prompts().message(QStringLiteral("Administrare"),
                          QStringLiteral("\nNu am putut memora datele:\n") + QString::fromStdString(e.what()),
                          MessageKind::Error);
    }
}

// Every close goes through here: accept saves, while any other result, including the window's
// close and the path buttons' reject, reloads the stored values, dropping a failure to reload.
void AdminScreen::done(int r) {
    if (r == QDialog::Accepted) {
        save();
    } else {
        try {
            reloadCurrentAdminValues(run().settings());
        } catch (const std::exception&) {
        }
    }
    QDialog::done(r);
}

void AdminScreen::showEvent(QShowEvent* e) {
    // Spontaneous shows, such as restoring from minimised, keep their size and place.
    if (!e->spontaneous()) {
        // The parent's screen comes first, then the dialog's own, then the primary screen; with
        // none, the size stays as it is.
        QScreen* scr = parentWidget() && parentWidget()->screen() ? parentWidget()->screen() : screen();
        if (!scr) scr = QGuiApplication::primaryScreen();
        if (scr) fitToScreen(scr->availableGeometry());
        centreOnScreen(this);
    }
    QDialog::showEvent(e);
    // The password pair is emptied on every show, and focus starts at the unit name.
    Edit1->clear();
    Edit2->clear();
    UnitateE->setFocus();
}

void AdminScreen::schimbaParola() {
    const std::string a = ss(Edit1->text()), b = ss(Edit2->text());
    switch (password::change(a, b)) {
        case password::ChangeResult::Different:
            // The two copies differ: both are kept so they can be corrected.
            prompts().beep();
            prompts().message(QStringLiteral("Eroare la completare"),
                              QStringLiteral("Nu ati scris parola noua la fel in cele doua casute !"), MessageKind::Error);
            return;
        case password::ChangeResult::Changed:
            try {
                // The fields are cleared and success reported only after storing succeeds.
                password::storePassword(run().settings(), a);
            } catch (const std::exception& e) {
                prompts().message(QStringLiteral("Eroare"), QString::fromStdString(e.what()), MessageKind::Error);
                return;
            }
            prompts().message(QStringLiteral("Confirmare"), QStringLiteral("Parola a fost schimbata cu succes!"),
                              MessageKind::Information);
            Edit1->clear();
            Edit2->clear();
            return;
        case password::ChangeResult::AskToDisable:
            // Disabling needs Da; on Nu nothing changes.
            if (prompts().ask("Eroare la completare", "ATENTIE !\nDoriti sa dezactivati parola de administrator?",
                              MessageKind::Warning, kButtonDa | kButtonNu) == kAnswerDa) {
                try {
                    password::clearPassword(run().settings());
                } catch (const std::exception& e) {
                    prompts().message(QStringLiteral("Eroare"), QString::fromStdString(e.what()), MessageKind::Error);
                }
            }
            return;
    }
}

void AdminScreen::changeServerPath() {
    const std::string folder = pickedFolder(this, QStringLiteral("Indicati baza de date din retea"));
    if (folder.empty()) return;
    const auto& v = run().values();
    // The pick is weighed against the data folders in use; the message is shown whether or not it
    // is stored.
    const admin::ServerPathResult r = admin::checkServerPath(folder, v.dataDir, v.localDataDir);
    if (r.store) {
        CaleServer->setText(qs(folder));
        writeMachineSetting("SERVER", folder);
    }
    showMessage(r.message);
    // A stored path ends the program: rejecting reloads the values instead of saving the other
    // fields.
    if (r.store) {
        endProgram_ = true;
        reject();
    }
}

void AdminScreen::clearServerPath() {
    // The key gets an empty text while the label shows "  -"; a clear ends the program just as a
    // change does.
    if (!clearPath(CaleServer, "SERVER", "", QStringLiteral("  -"), "Nu aveti ce sterge.",
                   admin::serverClearQuestion(), admin::serverClearedMessage()))
        return;
    endProgram_ = true;
    reject();
}

void AdminScreen::changeBackupPath() {
    // In network mode the backup folder cannot be changed here.
    if (run().values().mode() == startup::Mode::Network) {
        showMessage(admin::backupPathOnNetwork());
        return;
    }
    const std::string folder = pickedFolder(this, QStringLiteral("Indicati calea salvarilor automate"));
    if (folder.empty()) return;
    // Only a folder checkBackupPath accepts is shown and stored.
    const admin::BackupPathResult r = admin::checkBackupPath(folder);
    if (r.store) {
        CaleSalvari->setText(qs(folder));
        writeMachineSetting("CALESALVARI", folder);
    }
    showMessage(r.message);
}

void AdminScreen::clearBackupPath() {
    // The key gets "-" rather than an empty text, which load keeps as disabled instead of finding
    // a default folder.
    clearPath(CaleSalvari, "CALESALVARI", "-", QStringLiteral("-"), "Salvarea automata este deja dezactivata.",
              admin::backupClearQuestion(), admin::backupClearedMessage());
}

}  // namespace qor::ui
