// VuRedir: the update program, started by QOR with five arguments.
#include <QApplication>
#include <QTextStream>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QStringList args = app.arguments();
    if (args.contains("--help") || args.contains("-h")) {
        QTextStream(stdout) << "Utilizare: VuRedir PRODUS VERSIUNE JUDET LOCALITATE OBS\n\n"
                               "Programul de actualizare al QOR; il porneste QOR. Cautarea\n"
                               "actualizarilor vine intr-o versiune urmatoare.\n";
        return 0;
    }
    // Started by hand (fewer than five arguments): nothing to do.
    return 0;
}
