#pragma once
// The referral dialogs: the parameters (TSelReferat) and the range of
// application numbers (TSelNrR).
#include <QDialog>

#include "decisions/referral.h"

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace qor::ui {

class SelReferatDialog : public QDialog {
    Q_OBJECT
public:
    explicit SelReferatDialog(QWidget* parent = nullptr);

    // Opens for a kind with the prepared values; true when confirmed, and
    // then params() holds the confirmed values (the counter is advanced).
    bool choose(const decisions::ReferralKindInfo& kind, decisions::ReferralDates& kept);
    const decisions::ReferralParams& params() const { return params_; }

    // "&Am ales"
    void amAles();

    QLabel* TitluL = nullptr;
    QLineEdit* NrRef = nullptr;
    QDateEdit* DataRef = nullptr;
    QLabel* DataStartL = nullptr;
    QDateEdit* DataStart = nullptr;
    QWidget* MotivP = nullptr;
    QLineEdit* MotivE = nullptr;
    QPushButton* MBut = nullptr;
    QPushButton* CloseBut = nullptr;

private:
    const decisions::ReferralKindInfo* kind_ = nullptr;
    decisions::ReferralDates* kept_ = nullptr;
    decisions::ReferralParams params_;
};

class SelNrRDialog : public QDialog {
    Q_OBJECT
public:
    explicit SelNrRDialog(QWidget* parent = nullptr);

    // Opens with the values of the last opening; true when confirmed.
    bool choose();
    const decisions::ReferralRange& range() const { return range_; }

    // "&Am ales"
    void saveButClick();

    QLineEdit* NrC0 = nullptr;
    QLineEdit* NrC1 = nullptr;
    QPushButton* SaveBut = nullptr;
    QPushButton* CloseBut = nullptr;

private:
    decisions::ReferralRange range_;
};

}  // namespace qor::ui
