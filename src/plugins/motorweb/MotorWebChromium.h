#pragma once
#include <QObject>

#include "motorweb/MotorWeb.h"

class QWebEngineProfile;

// The plugin: Qt WebEngine behind the program's own interface. Every view shares one private
// profile that keeps nothing on disk, with page scripts, plugins and every remote access off.
class MotorWebChromium : public QObject, public MotorWeb {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID BUZON_MOTOR_WEB_IID)
    Q_INTERFACES(MotorWeb)
public:
    VistaWeb* crearVista(QWidget* padre) override;

private:
    QWebEngineProfile* perfil();
    QWebEngineProfile* perfil_ = nullptr;
};
