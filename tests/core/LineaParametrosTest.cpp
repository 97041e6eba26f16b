#include <gtest/gtest.h>

#include "core/AccesoDirecto.h"
#include "core/Conexiones.h"
#include "core/LineaParametros.h"
#include "errors/ErrorInfo.h"

namespace {

TEST(LineaParametros, ClavesEnCualquierLugarSinDistinguirMayusculasPrimeraAparicion) {
    struct Case {
        const char* linea;
        const char* server;
        const char* db;
        const char* usuario;
        const char* logeado;
        bool hayPassword;
        const char* password;
        const char* caja;
        const char* adicional;
    };
    const Case cases[] = {
        // The writers' own order and spacing.
        {" ; @server=SRV01; @dbname=Ventas; @usuario=ana; @Password=x1; @ParametroAdicional=; @QX00 ; @UsuarioLogeado = ; @Caja=3;",
         "SRV01", "Ventas", "ana", "ana", true, "x1", "3", ""},
        // Any order, any case; the first occurrence wins; "=" removed everywhere in a value.
        {"@CAJA=2;@dbNAME=demo;@usuario=ana;@UsuarioLogeado=pedro;@dbname=otra;@ParametroAdicional=a=b;",
         "", "demo", "ana", "pedro", false, "", "2", "ab"},
        // Keys match exactly: "@Usuario" is not found inside "@UsuarioLogeado", nor a key inside a value.
        {"@UsuarioLogeado=pedro;@Usuario=ana;", "", "", "ana", "pedro", false, "", "1", ""},
        {"@UsuarioLogeado=ana;", "", "", "", "ana", false, "", "1", ""},
        {"@Usuario=ana @Password=robada;@ParametroAdicional=x @Caja=9;", "", "", "ana @Passwordrobada", "ana @Passwordrobada",
         false, "", "1", "x @Caja9"},
        // The program's own path before the first item does no harm.
        {"/opt/buzon/buzon @Server=SRV02;@dbname=d;", "SRV02", "d", "", "", false, "", "1", ""},
        // Blank @UsuarioLogeado falls back to @Usuario; an empty @Caja stays empty.
        {"@Usuario= ana ;@UsuarioLogeado= ;@Caja=;", "", "", "ana", "ana", false, "", "", ""},
        // A value without its ";" is empty (a cut line).
        {"@DbName=demo;@Usuario=ana", "", "demo", "", "", false, "", "1", ""},
        // An Oracle server keeps its "#" for the start-up to see.
        {"@Server=#ORCL;@DbName=demo;", "#ORCL", "demo", "", "", false, "", "1", ""},
        // An attachment path with ";" is cut at it.
        {"@ParametroAdicional=IdEvento:5|Adjunto:/tmp/a;b.pdf|;", "", "", "", "", false, "", "1", "IdEvento:5|Adjunto:/tmp/a"},
    };
    for (const auto& c : cases) {
        const ParametrosLinea p = ParsearLineaParametros(QString::fromUtf8(c.linea));
        SCOPED_TRACE(c.linea);
        EXPECT_EQ(p.Server, c.server);
        EXPECT_EQ(p.DbName, c.db);
        EXPECT_EQ(p.Usuario, c.usuario);
        EXPECT_EQ(p.UsuarioLogeado, c.logeado);
        EXPECT_EQ(p.hayPassword, c.hayPassword);
        EXPECT_EQ(p.Password, c.password);
        EXPECT_EQ(p.Caja, c.caja);
        EXPECT_EQ(p.ParametroAdicional, c.adicional);
    }
}

TEST(LineaParametros, ElementosDelParametroAdicional) {
    const QString adicional = "IdEvento:12|Adjunto:/srv/envios/F0001-00000045.pdf|";
    EXPECT_EQ(ExtraerValorParametro(adicional, "IdEvento:", "|"), "12");
    EXPECT_EQ(ExtraerValorParametro(adicional, "adjunto:", "|"), "/srv/envios/F0001-00000045.pdf");
    EXPECT_EQ(ExtraerValorParametro("IdEvento:12", "IdEvento:", "|"), "");
    EXPECT_EQ(ExtraerValorParametro("Adjunto:x|", "IdEvento:", "|"), "");
    EXPECT_EQ(ExtraerValorParametro("IdEvento:|", "IdEvento:", "|"), "");
    // Only an item that starts with the prefix answers, never text inside another item.
    EXPECT_EQ(ExtraerValorParametro("Adjunto:/tmp/IdEvento:5|", "IdEvento:", "|"), "");
    EXPECT_EQ(ExtraerValorParametro("Adjunto:/tmp/IdEvento:5|IdEvento:7|", "IdEvento:", "|"), "7");
    EXPECT_EQ(ExtraerValorParametro("XIdEvento:5|", "IdEvento:", "|"), "");
    EXPECT_EQ(ExtraerValorParametro(" idevento: 8 |", "IdEvento:", "|"), "8");
}

// A value that would end its item (";"), lose characters ("=") or break the line is refused by
// the writers, so a user name like "ana; @Password=x" can never hand a key to the program
// started; the message names the key, never the value.
TEST(LineaParametros, LosValoresQueLaLineaNoPuedeLlevarSeRechazan) {
    const QString hostiles[] = {"ana; @Password=x", "a=b", "x\ny", QStringLiteral("fin;")};
    for (const QString& v : hostiles) {
        SCOPED_TRACE(v.toStdString());
        EXPECT_FALSE(ValorNoTransportable(v).isEmpty());
        try {
            ArmarLineaLanzamiento("SRV01", "Ventas", v, "", "1");
            ADD_FAILURE() << "la línea se armó";
        } catch (const BuzonError& e) {
            EXPECT_EQ(e.info().description.left(24), "El valor de @usuario lle");
            EXPECT_FALSE(e.info().description.contains(v));
        }
        EXPECT_THROW(ArmarLineaLanzamiento("SRV01", "Ventas", "ana", v, "1"), BuzonError);
        EXPECT_THROW(ArgumentosAccesoDirecto(v, "Ventas", "ana"), BuzonError);
    }
    for (const QString& v : {QString(), QStringLiteral("ana maría"), QStringLiteral("SRV01\\SQL"), QStringLiteral("IdEvento:5|")})
        EXPECT_TRUE(ValorNoTransportable(v).isEmpty()) << v.toStdString();
}

TEST(LineaParametros, LaLineaDeLanzamientoVuelveIgualDelAnalizadorSinLaClave) {
    const QString linea = ArmarLineaLanzamiento("SRV01", "Ventas", "ana", "123", "2");
    EXPECT_EQ(linea, " ; @server=SRV01; @dbname=Ventas; @usuario=ana; @Password=Ventas; @ParametroAdicional=123; @QX00 ; "
                     "@UsuarioLogeado = ana; @Caja=2;");
    const ParametrosLinea p = ParsearLineaParametros(linea);
    EXPECT_EQ(p.Server, "SRV01");
    EXPECT_EQ(p.UsuarioLogeado, "ana");
    EXPECT_EQ(p.Password, "Ventas");  // the hand-over marker, never the user's password
    EXPECT_EQ(p.Caja, "2");

    const ParametrosLinea atajo = ParsearLineaParametros(ArgumentosAccesoDirecto("SRV01", "Ventas", "ana"));
    EXPECT_EQ(atajo.DbName, "Ventas");
    EXPECT_EQ(atajo.UsuarioLogeado, "ana");
    EXPECT_TRUE(atajo.Password.isEmpty());
    EXPECT_TRUE(atajo.Caja.isEmpty());
}

TEST(LineaParametros, NombresDeServidor) {
    const std::pair<const char*, const char*> cases[] = {
        {"SRV01\\SQL2019", "SRV01\\SQL2019"}, {"SRV01:1433", "SRV01"}, {"CENTRAL/SRV01:1433", "SRV01"}, {"SRV01", "SRV01"}, {"", ""}};
    for (const auto& [in, out] : cases) EXPECT_EQ(NombreServidor(in), out) << in;
}

}  // namespace
