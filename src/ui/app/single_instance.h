#pragma once
// One running program per user: a lock file and a local server named after
// the title "Q.O.R.". A second start asks the first to come forward and ends.
#include <QLockFile>
#include <QObject>
#include <memory>

class QLocalServer;

namespace qor::ui {

class SingleInstance : public QObject {
    Q_OBJECT
public:
    // key: the per-user name (default from the title and the user's id).
    explicit SingleInstance(const QString& key = defaultKey(), QObject* parent = nullptr);
    ~SingleInstance() override;

    // True when this is the first instance (it then listens for later ones);
    // false when another runs (it has been asked to come forward).
    bool claim();

    static QString defaultKey();

signals:
    // A later start asked this instance to come forward.
    void raiseRequested();

private:
    QString key_;
    std::unique_ptr<QLockFile> lock_;
    QLocalServer* server_ = nullptr;
};

// Restores the window when minimised and brings it to the front.
void bringForward(QWidget* w);

}  // namespace qor::ui
