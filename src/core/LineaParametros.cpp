#include "core/LineaParametros.h"

#include <QCoreApplication>
#include <QProcess>

#include "commontools/TextTools.h"
#include "core/MostrarError.h"
#include "core/Sesion.h"
#include "dataaccess/DataAccess.h"
#include "dialogs/Dialogs.h"
#include "errors/StepRunner.h"
#include "workstation/DataFolder.h"
#include "workstation/IniFile.h"

std::optional<QString> ValorClaveLinea(const QString& linea, const QString& clave) {
    const int at = linea.indexOf(clave, 0, Qt::CaseInsensitive);
    if (at < 0) return std::nullopt;
    const int inicio = at + static_cast<int>(clave.size());
    const int fin = linea.indexOf(QLatin1Char(';'), inicio);
    if (fin < 0) return QString();
    return linea.mid(inicio, fin - inicio).remove(QLatin1Char('=')).trimmed();
}

bool TraspasoSesionPermitido() {
    const IniFile ini(DataFolder::file(QStringLiteral("QX000PR.INI")));
    return ini.read(QStringLiteral("Seguridad"), QStringLiteral("TraspasoSesion")).trimmed().compare(QLatin1String("SI"), Qt::CaseInsensitive) == 0;
}

ParametrosLinea ParsearLineaParametros(const QString& linea) {
    ParametrosLinea p;
    p.ParametroAdicional = ValorClaveLinea(linea, QStringLiteral("@ParametroAdicional")).value_or(QString());
    p.Server = ValorClaveLinea(linea, QStringLiteral("@Server")).value_or(QString());
    p.DbName = ValorClaveLinea(linea, QStringLiteral("@DbName")).value_or(QString());
    p.Usuario = ValorClaveLinea(linea, QStringLiteral("@Usuario")).value_or(QString());
    p.UsuarioLogeado = ValorClaveLinea(linea, QStringLiteral("@UsuarioLogeado")).value_or(QString());
    if (p.UsuarioLogeado.trimmed().isEmpty()) p.UsuarioLogeado = p.Usuario.trimmed();
    if (const auto clave = ValorClaveLinea(linea, QStringLiteral("@Password"))) {
        p.hayPassword = true;
        p.Password = *clave;
    }
    if (const auto caja = ValorClaveLinea(linea, QStringLiteral("@Caja"))) p.Caja = *caja;
    return p;
}

QString ExtraerValorParametro(const QString& texto, const QString& prefijo, const QString& fin) {
    const int inicio = texto.indexOf(prefijo, 0, Qt::CaseInsensitive);
    if (inicio < 0) return QString();
    const int final = texto.indexOf(fin, inicio, Qt::CaseInsensitive);
    const int largo = final - static_cast<int>(prefijo.size()) - inicio;
    if (final < 0 || largo <= 0) return QString();
    return texto.mid(inicio + static_cast<int>(prefijo.size()), largo).remove(QLatin1Char('=')).trimmed();
}

QString ArmarLineaParametros(const QString& servidor, const QString& baseDatos, const QString& usuario, const QString& clave,
              const QString& parametroAdicional, const QString& usuarioLogeado, const QString& caja) {
    return QStringLiteral(" ; @server=") + servidor + QStringLiteral("; @dbname=") + baseDatos + QStringLiteral("; @usuario=") +
           usuario + QStringLiteral("; @Password=") + clave + QStringLiteral("; @ParametroAdicional=") + parametroAdicional +
           QStringLiteral("; ") + kItemMarcaLanzamiento + QStringLiteral(" ; @UsuarioLogeado = ") + usuarioLogeado +
           QStringLiteral("; @Caja=") + caja + QStringLiteral(";");
}

QString ArmarLineaLanzamiento(const QString& servidor, const QString& baseDatos, const QString& usuario,
                              const QString& parametroAdicional, const QString& caja) {
    return ArmarLineaParametros(servidor, baseDatos, usuario, baseDatos, parametroAdicional, usuario, caja);
}

void MenuExes(const QString& programa, QString& parametroAdicional, qint64& idProceso) {
    idProceso = 0;
    const int blanco = parametroAdicional.indexOf(QLatin1Char(' '));
    if (blanco >= 0) parametroAdicional = parametroAdicional.mid(blanco + 1);

    Sesion& s = Sesion::instance();
    const QString lanzamiento = ArmarLineaLanzamiento(s.ConexionPrincipal().Server, s.ConexionPrincipal().Database,
                                                      s.UsuarioLogeado, parametroAdicional, s.CajaActual);
    // "shell:NAME args" or a full path after a six-character prefix; otherwise a program of
    // our own folder. The program's own words become its first arguments.
    QString texto = programa;
    QString carpeta = CommonTools::WithBackslash(QCoreApplication::applicationDirPath());
    if (programa.contains(QLatin1Char('\\')) || programa.contains(QLatin1Char('/'))) {
        texto = programa.mid(6);
        carpeta.clear();
    } else if (programa.contains(QLatin1String("SHELL"), Qt::CaseInsensitive)) {
        texto = programa.mid(6);
    }
    texto = texto.trimmed();
    const int corte = texto.indexOf(QLatin1Char(' '));
    const QString ejecutable = carpeta + (corte < 0 ? texto : texto.left(corte));
    QStringList argumentos;
    if (corte >= 0) argumentos << texto.mid(corte + 1).trimmed();
    argumentos << lanzamiento;

    StepRunner pasos(QStringLiteral("MenuExes"), mostrarErrorReporter());
    const bool seguir = pasos.step([&] {
        if (!QProcess::startDetached(ejecutable, argumentos, QString(), &idProceso))
            throw BuzonError(53, QStringLiteral("No se pudo iniciar %1").arg(ejecutable), QStringLiteral("buzon"));
    });
    if (!seguir) return;
    if (idProceso == 0) {
        Dialogs::MsgBox(QStringLiteral("Opcion no Implementada!\rComuniquese con su proveedor de sistemas"), Dialogs::Critical,
                        QStringLiteral("Atención"));
    }
}
