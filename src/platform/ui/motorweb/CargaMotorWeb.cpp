#include "motorweb/CargaMotorWeb.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPluginLoader>

#include "motorweb/MotorWeb.h"

namespace CargaMotorWeb {

namespace {
struct Estado {
    bool intentado = false;
    MotorWeb* motor = nullptr;
    QString error;
};

Estado& estado() {
    static Estado e;
    return e;
}

QString archivoPlugin() {
    const QString propio = qEnvironmentVariable("BUZON_MOTOR_WEB");
    if (!propio.isEmpty()) return propio;
    return QDir(QCoreApplication::applicationDirPath())
        .absoluteFilePath(QStringLiteral("../lib/buzon/buzon_motorweb.so"));
}
}  // namespace

MotorWeb* motor() {
    Estado& e = estado();
    if (e.intentado) return e.motor;
    e.intentado = true;
    const QString archivo = archivoPlugin();
    // The loader lives for the process: unloading the engine while a page exists would end it.
    auto* cargador = new QPluginLoader(QFileInfo(archivo).absoluteFilePath(), QCoreApplication::instance());
    QObject* instancia = cargador->instance();
    e.motor = instancia ? qobject_cast<MotorWeb*>(instancia) : nullptr;
    if (!e.motor) {
        e.error = QStringLiteral("No se pudo cargar el visor de mensajes (%1): %2")
                      .arg(QDir::toNativeSeparators(archivo), cargador->errorString());
    }
    return e.motor;
}

bool cargado() { return estado().motor != nullptr; }

QString error() { return estado().error; }

QLabel* etiquetaFalla(QWidget* padre) {
    auto* falla = new QLabel(error(), padre);
    falla->setObjectName(QStringLiteral("fallaMotorWeb"));
    falla->setTextFormat(Qt::PlainText);
    falla->setWordWrap(true);
    return falla;
}

}  // namespace CargaMotorWeb
