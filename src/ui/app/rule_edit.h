#pragma once
// The CNP field and the numeric field: one-line edit boxes whose typing goes
// through the key rules of the core (app/cnp.h, app/numeric_mask.h). Moving
// the cursor, selecting, copying, Tab, Enter and Esc work as in any edit box;
// pasting and dragging text in are refused.
#include <QLineEdit>

#include "checks/field_edit.h"
#include "checks/numeric_mask.h"
#include "core/dates.h"
#include "core/fixed.h"

namespace qor::ui {

class RuleEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit RuleEdit(QWidget* parent = nullptr);

    EditState editState() const;
    void setEditState(const EditState& s);
    // The rule for one key; a refused key beeps.
    virtual KeyResult applyKey(const EditState& s, FieldKey k) const = 0;

    // The key of a Qt key event (nothing for keys the box handles itself).
    static std::optional<FieldKey> fieldKeyOf(const QKeyEvent* e);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dropEvent(QDropEvent* e) override;
};

// The personal numeric code: 13 digits at most, typed only through its keys.
class CnpEdit : public RuleEdit {
    Q_OBJECT
    Q_PROPERTY(bool AcceptGol READ acceptGol WRITE setAcceptGol)
public:
    explicit CnpEdit(QWidget* parent = nullptr);
    KeyResult applyKey(const EditState& s, FieldKey k) const override;

    bool acceptGol() const { return acceptGol_; }
    void setAcceptGol(bool v) { acceptGol_ = v; }
    bool Corect() const;
    Date NascutLa() const;
    QString Sex() const;

private:
    bool acceptGol_ = false;
};

// The numeric field: right-aligned, "0" by default, at most 10 characters,
// MaskInt digits before the separator and MaskZec after it.
class NumericEdit : public RuleEdit {
    Q_OBJECT
    Q_PROPERTY(int MaskInt READ maskInt WRITE setMaskInt)
    Q_PROPERTY(int MaskZec READ maskZec WRITE setMaskZec)
public:
    explicit NumericEdit(QWidget* parent = nullptr, int maskInt = 9, int maskZec = 0);
    KeyResult applyKey(const EditState& s, FieldKey k) const override;

    int maskInt() const { return mask_.MaskInt; }
    int maskZec() const { return mask_.MaskZec; }
    void setMaskInt(int v) { mask_.MaskInt = v; }
    void setMaskZec(int v) { mask_.MaskZec = v; }
    // The value: the text read as a number (0 when it is not one).
    Fixed value() const;
    // Shows a value in its shortest form.
    void setValue(Fixed v);

protected:
    void focusInEvent(QFocusEvent* e) override;

private:
    numeric::Mask mask_;
};

}  // namespace qor::ui
