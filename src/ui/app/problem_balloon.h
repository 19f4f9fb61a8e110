#pragma once
// ShowProblem: a balloon titled "Problema !" pointing at a control, with the
// message (300 pixels wide at normal scale), shown for 5 seconds.
#include <QPointer>
#include <QWidget>

class QLabel;
class QPainterPath;

namespace qor::ui {

class ProblemBalloon : public QWidget {
    Q_OBJECT
public:
    static constexpr int kShowMs = 5000;
    static void showAt(const QString& text, QWidget* control);
    // The balloon on screen now (tests), or nullptr.
    static ProblemBalloon* current();
    QString text() const;

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    explicit ProblemBalloon(QWidget* control);
    static QPainterPath shape(const QSize& size);
    QLabel* message_ = nullptr;
    static QPointer<ProblemBalloon> current_;
};

}  // namespace qor::ui
