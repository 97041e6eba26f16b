#include "core/LineaParametros.h"

#include <QCoreApplication>
#include <QProcess>

#include "commontools/TextTools.h"
#include "core/MostrarError.h"
#include "core/Sesion.h"
#include "dataaccess/DataAccess.h"
#include "dialogs/Dialogs.h"
#include "dialogs/StepRunner.h"
#include "workstation/DataFolder.h"
#include "workstation/IniFile.h"

namespace {

// Keys the parameter line carries: a value that would break one of them out of its item.
const char* const kClavesLinea[] = {"@server", "@dbname", "@usuario", "@Password", "@ParametroAdicional", "@UsuarioLogeado",
                                    "@Caja"};

}  // namespace

std::optional<QString> ValorClaveLinea(const QString& linea, const QString& clave) {
    // Items are separated by ";". An item's key is the last word before its first "=" (the
    // whole item when it has none), so the process's own path in front of the first item does
    // no harm. Only an exact key answers: "@Usuario" is not "@UsuarioLogeado", and a key-like
    // text inside a value ("x @Password=y") is part of that value.
    const QString buscada = clave.trimmed();
    qsizetype inicio = 0;
    while (inicio <= linea.size()) {
        const qsizetype fin = linea.indexOf(QLatin1Char(';'), inicio);
        const QStringView item = QStringView(linea).mid(inicio, (fin < 0 ? linea.size() : fin) - inicio);
        const qsizetype igual = item.indexOf(QLatin1Char('='));
        const QStringView antes = (igual < 0 ? item : item.left(igual)).trimmed();
        const qsizetype blanco = antes.lastIndexOf(QLatin1Char(' '));
        const QStringView nombre = blanco < 0 ? antes : antes.mid(blanco + 1);
        if (!nombre.isEmpty() && nombre.compare(buscada, Qt::CaseInsensitive) == 0) {
            // Every writer ends every value with ";": without it the line was cut.
            if (fin < 0 || igual < 0) return QString();
            return item.mid(igual + 1).toString().remove(QLatin1Char('=')).trimmed();
        }
        if (fin < 0) break;
        inicio = fin + 1;
    }
    return std::nullopt;
}

QString ValorNoTransportable(const QString& valor) {
    if (valor.contains(QLatin1Char(';')) || valor.contains(QLatin1Char('=')))
        return QStringLiteral("lleva \";\" o \"=\", que la línea de parámetros no puede llevar en un valor");
    for (const QChar c : valor) {
        if (c.category() == QChar::Other_Control)
            return QStringLiteral("lleva caracteres de control");
    }
    return QString();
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
    // The items are separated by `fin`; the one whose text starts with `prefijo` (blanks before
    // it aside) answers. A prefix found inside another item ("Adjunto:/x/IdEvento:5|") is not it.
    if (prefijo.isEmpty() || fin.isEmpty()) return QString();
    qsizetype inicio = 0;
    for (;;) {
        const qsizetype final = texto.indexOf(fin, inicio, Qt::CaseInsensitive);
        if (final < 0) return QString();  // an item without its end is a cut one: nothing
        const QStringView item = QStringView(texto).mid(inicio, final - inicio).trimmed();
        if (item.startsWith(prefijo, Qt::CaseInsensitive))
            return item.mid(prefijo.size()).toString().remove(QLatin1Char('=')).trimmed();
        inicio = final + fin.size();
    }
}

QString ArmarLineaParametros(const QString& servidor, const QString& baseDatos, const QString& usuario, const QString& clave,
              const QString& parametroAdicional, const QString& usuarioLogeado, const QString& caja) {
    const QString* valores[] = {&servidor, &baseDatos, &usuario, &clave, &parametroAdicional, &usuarioLogeado, &caja};
    for (size_t i = 0; i < std::size(valores); ++i) {
        const QString problema = ValorNoTransportable(*valores[i]);
        if (!problema.isEmpty())
            throw BuzonError(ErrorNumbers::Generic,
                             QStringLiteral("El valor de %1 %2: no se puede pasar al programa.")
                                 .arg(QLatin1String(kClavesLinea[i]), problema),
                             QStringLiteral("buzon"));
    }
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

    StepRunner pasos(QStringLiteral("MenuExes"), mostrarErrorReporter());
    const bool seguir = pasos.step([&] {
        // A value the line cannot carry (a ";" would add a key of its own for the program
        // started) raises here, and nothing starts.
        const QString lanzamiento = ArmarLineaLanzamiento(s.ConexionPrincipal().Server, s.ConexionPrincipal().Database,
                                                          s.UsuarioLogeado, parametroAdicional, s.CajaActual);
        if (!QProcess::startDetached(ejecutable, argumentos + QStringList{lanzamiento}, QString(), &idProceso))
            throw BuzonError(53, QStringLiteral("No se pudo iniciar %1").arg(ejecutable), QStringLiteral("buzon"));
    });
    if (!seguir) return;
    if (idProceso == 0) {
        Dialogs::MsgBox(QStringLiteral("Opcion no Implementada!\rComuniquese con su proveedor de sistemas"), Dialogs::Critical,
                        QStringLiteral("Atención"));
    }
}
