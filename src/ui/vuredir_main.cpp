// VuRedir: the update program.
#include <QApplication>
#include <QTextStream>

#include "app/placeholder_window.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QStringList args = app.arguments();
    if (args.contains("--help") || args.contains("-h")) {
        QTextStream(stdout) << "Utilizare: VuRedir ...\n\n"
                               "Programul de actualizare al QOR. In aceasta versiune arata doar o\n"
                               "fereastra goala; cautarea actualizarilor nu este inca facuta.\n";
        return 0;
    }
    qor::ui::PlaceholderWindow w("VuRedir");
    w.show();
    return app.exec();
}
