// QOR: the case-management program.
#include <QApplication>
#include <QTextStream>

#include "app/placeholder_window.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QStringList args = app.arguments();
    if (args.contains("--help") || args.contains("-h")) {
        QTextStream(stdout) << "Utilizare: QOR [ARHIVA.qor]\n\n"
                               "Programul de evidenta a cererilor de venit minim de incluziune.\n"
                               "In aceasta versiune fereastra principala este inca goala: ecranele\n"
                               "vin odata cu lucrarile lor. Nucleul se poate folosi prin qorctl.\n";
        return 0;
    }
    qor::ui::PlaceholderWindow w("Q.O.R.  ver.1.0167");
    w.show();
    return app.exec();
}
