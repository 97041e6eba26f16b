/*
 * Exercises MostrarError from the box it raises to the line it appends to DUZUD.LOG. The fixture
 * freezes the clock and removes the old log; a test then queues the operator's reply in answers,
 * makes the call, and compares the returned button, the captured box and the log bytes. Error
 * number 0 and unattended work take the paths without a box. Further cases cover the choice of log
 * folder, a log that cannot be opened and the use as a StepRunner's reporter.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

#include "core/MostrarError.h"
#include "fixtures/ScopedEnvironment.h"
#include "dialogs/ErrorReporter.h"
#include "fixtures/ScriptedAnswerer.h"
#include "workstation/Clock.h"
#include "workstation/Workstation.h"

namespace {

class MostrarErrorTest : public AnsweredTest {
protected:
    void SetUp() override {
        // With TEMP unset the log goes to the workstation folder whatever TMP says, so logPath()
        // does not depend on the environment the tests are started from.
        env.unset("TEMP");
        // The log writes month, day, year: 7 March 2024 at 9:05:03 appears as "03-07-2024
        // 09:05:03" in the expected lines.
        Clock::setFixed(QDateTime(QDate(2024, 3, 7), QTime(9, 5, 3)));
        QFile::remove(logPath());
    }
    void TearDown() override {
        Clock::setFixed(QDateTime());
        AnsweredTest::TearDown();
    }
    static QString logPath() { return ErrorLogFolder() + "DUZUD.LOG"; }
    // The marker text tells a log that cannot be opened from an empty one, which gives zero bytes.
    // The test for number 0 depends on that difference.
    static QByteArray logBytes() {
        QFile f(logPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<no log>");
    }

    ScopedEnvironment env;
};

// The third field, the source, opens the box title; the number and the description make up its
// text.
const ErrorInfo kNoRecord{3021, "No hay registro actual", "DataAccess"};

TEST_F(MostrarErrorTest, MuestraElCuadroYRegistraUnaLineaConOSinRutina) {
    struct Case {
        QString routine;
        int answer;
        QString title;
        QByteArray line;
    };
    // A named routine puts " - " and its name after the source in the title and after "Rutina:" in
    // the log. An empty one drops the dash as well.
    const std::vector<Case> cases = {
        {"GActualizarDatoScript", Dialogs::Retry, "DataAccess - GActualizarDatoScript Aviso al operador!!! - 2 ",
         "03-07-2024 09:05:03 Rutina: - GActualizarDatoScript Mensaje Ha ocurrido el Siguiente Error (3021) "
         "No hay registro actual Respondi\xc3\xb3 : Reintentar\r\n"},
        // Without a routine two blanks stand between "Rutina:" and "Mensaje".
        {"", Dialogs::Abort, "DataAccess Aviso al operador!!! - 2 ",
         "03-07-2024 09:05:03 Rutina:  Mensaje Ha ocurrido el Siguiente Error (3021) "
         "No hay registro actual Respondi\xc3\xb3 : Abortar\r\n"},
    };
    // The log stays in place between rounds, so the expected bytes grow with it: after the second
    // call both lines must be there, in order.
    QByteArray expectedLog;
    for (const auto& c : cases) {
        answers.answer(c.answer);
        EXPECT_EQ(MostrarError(kNoRecord, Dialogs::ErrorButtons, c.routine), c.answer);
        EXPECT_EQ(answers.last().kind, "box");
        EXPECT_EQ(answers.last().text, "Ha ocurrido el Siguiente Error (3021) No hay registro actual");
        EXPECT_EQ(answers.last().title, c.title);
        EXPECT_EQ(answers.last().style, Dialogs::ErrorButtons);
        expectedLog += c.line;
        EXPECT_EQ(logBytes(), expectedLog);   // appended, never rewritten
    }
}

TEST_F(MostrarErrorTest, PorDefectoAbortarReintentarIgnorarYLaRutinaOmitida) {
    answers.answer(Dialogs::Ignore);
    // Called with the error alone, so both the button set and the routine come from the defaults.
    EXPECT_EQ(MostrarError(kNoRecord), Dialogs::Ignore);
    EXPECT_EQ(answers.last().style, Dialogs::ErrorButtons);
    EXPECT_EQ(answers.last().title, "DataAccess Aviso al operador!!! - 2 ");
    EXPECT_TRUE(logBytes().endsWith(" Respondi\xc3\xb3 : Ignorar\r\n"));
}

TEST_F(MostrarErrorTest, ElNumeroCeroNoMuestraNiRegistraNadaPeroDejaElArchivoDeLog) {
    ASSERT_FALSE(QFile::exists(logPath()));
    EXPECT_EQ(MostrarError(ErrorInfo{0, "nada", "buzon"}, Dialogs::ErrorButtons, "Rutina"), 0);
    EXPECT_TRUE(answers.shown().empty());
    // There was no log at the start, so an empty one now means the call created it and wrote
    // nothing; a missing file would read as "<no log>".
    EXPECT_EQ(logBytes(), QByteArray());
}

TEST_F(MostrarErrorTest, CadaRespuestaSeDevuelveYSeRegistraConSuPalabra) {
    struct Case {
        int buttons;
        int answer;
        QByteArray word;
    };
    // The log is UTF-8, so the accented letter of the reply to Yes takes two bytes, C3 AD.
    const std::vector<Case> cases = {
        {Dialogs::ErrorButtons, Dialogs::Abort, "Abortar"},
        {Dialogs::ErrorButtons, Dialogs::Retry, "Reintentar"},
        {Dialogs::ErrorButtons, Dialogs::Ignore, "Ignorar"},
        {Dialogs::RetryCancel, Dialogs::Cancel, "Cancelar"},
        {Dialogs::YesNo, Dialogs::Yes, "S\xc3\xad"},
        {Dialogs::YesNo, Dialogs::No, "No"},
        {Dialogs::OKOnly, Dialogs::OK, ""},  // an OK button leaves no word
    };
    for (const auto& c : cases) {
        // Each round starts without a log, so the comparison below covers exactly one line.
        QFile::remove(logPath());
        answers.answer(c.answer);
        EXPECT_EQ(MostrarError(kNoRecord, c.buttons, "Conectar"), c.answer);
        EXPECT_EQ(answers.last().style, c.buttons);
        EXPECT_EQ(logBytes(), "03-07-2024 09:05:03 Rutina: - Conectar Mensaje Ha ocurrido el Siguiente Error (3021) "
                              "No hay registro actual Respondi\xc3\xb3 : " + c.word + "\r\n")
            << "answer " << c.answer;
    }
}

TEST_F(MostrarErrorTest, NumeroNegativoYBlancosAlrededor) {
    answers.answer(Dialogs::Abort);
    // The blanks and the tab around the description are trimmed and the number keeps its minus
    // sign. Box and log carry the same text.
    MostrarError(ErrorInfo{-2147217900, "  \tFalló la conexión  ", "Proveedor"}, Dialogs::ErrorButtons, "Abrir");
    const QString prompt = QString::fromUtf8("Ha ocurrido el Siguiente Error (-2147217900) Falló la conexión");
    EXPECT_EQ(answers.last().text, prompt);
    EXPECT_EQ(logBytes(), "03-07-2024 09:05:03 Rutina: - Abrir Mensaje " + prompt.toUtf8() +
                              " Respondi\xc3\xb3 : Abortar\r\n");
}

TEST_F(MostrarErrorTest, LaCarpetaDelLogSigueATempYTmp) {
    QTemporaryDir tmpDir;
    const QString tmp = tmpDir.path();
    struct Case {
        const char* name;
        std::optional<QByteArray> temp;
        QByteArray tmpValue;
        bool underTmp;
    };
    // TEMP only decides whether TMP is looked at; its own value is not used as the folder. In the
    // first case TEMP names /otra/carpeta and the log still goes to the TMP folder.
    const std::vector<Case> cases = {
        {"TEMP set: the TMP folder", QByteArray("/otra/carpeta"), tmp.toUtf8(), true},
        {"TMP is trimmed", QByteArray("x"), "  " + tmp.toUtf8() + "  ", true},
        {"TEMP not set: workstation folder", std::nullopt, tmp.toUtf8(), false},
        {"TEMP set, TMP empty: workstation folder", QByteArray("x"), "", false},
    };
    for (const auto& c : cases) {
        ScopedEnvironment local;
        if (c.temp) {
            local.set("TEMP", *c.temp);
        } else {
            local.unset("TEMP");
        }
        local.set("TMP", c.tmpValue);
        const QString folder = ErrorLogFolder();
        EXPECT_TRUE(folder.endsWith('/')) << c.name;
        // The added slash keeps a sibling folder whose name merely begins with the same characters
        // from counting as a match.
        EXPECT_EQ(folder.startsWith(tmp + '/'), c.underTmp) << c.name << ": " << folder.toStdString();
        if (!c.underTmp) {
            EXPECT_EQ(folder, Workstation::TempFolder()) << c.name;
        }
        // Number 0 creates the log without a box, so the file's place can be checked without
        // queuing a reply.
        MostrarError(ErrorInfo{0, "", ""});
        EXPECT_TRUE(QFile::exists(folder + "DUZUD.LOG")) << c.name;
    }
}

TEST_F(MostrarErrorTest, UnLogQueNoSePuedeEscribirIgualMuestraElCuadro) {
    // A folder where the log file should be: opening it fails.
    ASSERT_TRUE(QDir().mkpath(logPath()));
    answers.answer(Dialogs::Retry);
    // The failed log write does not reach the caller: the box appears and its reply is returned as
    // usual.
    EXPECT_EQ(MostrarError(kNoRecord, Dialogs::ErrorButtons, "R"), Dialogs::Retry);
    EXPECT_EQ(answers.shown().size(), 1u);
    // The QFile::remove in SetUp does not delete a folder, so leaving this one would keep later
    // tests from opening their log.
    QDir(logPath()).removeRecursively();
}

TEST_F(MostrarErrorTest, SirveComoInformadorDelStepRunner) {
    answers.answer(Dialogs::Abort);
    const StepRunner runner("Actualizar Datos", mostrarErrorReporter());
    // The runner catches the BuzonError, passes it to the reporter with its own name as the
    // routine, and gives false after Abort.
    EXPECT_FALSE(runner.step([] { throw BuzonError(kNoRecord); }));
    EXPECT_EQ(answers.last().title, "DataAccess - Actualizar Datos Aviso al operador!!! - 2 ");
    EXPECT_TRUE(logBytes().contains("Rutina: - Actualizar Datos Mensaje"));
}

TEST_F(MostrarErrorTest, ElTrabajoDesatendidoRegistraYSaleSinCuadro) {
    {
        // The mode lasts as long as this object, hence the inner braces. No reply is queued,
        // because MostrarError returns Abort by itself.
        const UnattendedWork station;
        EXPECT_EQ(MostrarError(kNoRecord, Dialogs::ErrorButtons, "Cfg"), Dialogs::Abort);
        EXPECT_TRUE(answers.shown().empty());
    }
    EXPECT_TRUE(logBytes().contains("Rutina: - Cfg Mensaje Ha ocurrido el Siguiente Error (3021) No hay registro actual"));
    // Once the work is over the operator is asked again.
    answers.answer(Dialogs::Ignore);
    EXPECT_EQ(MostrarError(kNoRecord, Dialogs::ErrorButtons, "Cfg"), Dialogs::Ignore);
}

// Unattended work that lets the window's events run: what the user starts there is asked, what
// the work itself reports before and after is logged, and so is unattended work started there.
TEST_F(MostrarErrorTest, LoQueElUsuarioHaceDentroDelTrabajoDesatendidoSePregunta) {
    // Three modes nest in this test: unattended, attended by the user, unattended again. The
    // innermost one decides, and leaving it brings back the one around it.
    const UnattendedWork station;
    EXPECT_EQ(MostrarError(kNoRecord, Dialogs::ErrorButtons, "Antes"), Dialogs::Abort);
    {
        const AttendedInterlude usuario;
        answers.answer(Dialogs::Retry);
        EXPECT_EQ(MostrarError(kNoRecord, Dialogs::ErrorButtons, "Usuario"), Dialogs::Retry);
        {
            const UnattendedWork otra;
            EXPECT_EQ(MostrarError(kNoRecord, Dialogs::ErrorButtons, "Anidada"), Dialogs::Abort);
        }
        EXPECT_FALSE(UnattendedWork::active());
    }
    EXPECT_TRUE(UnattendedWork::active());
    EXPECT_EQ(MostrarError(kNoRecord, Dialogs::ErrorButtons, "Despues"), Dialogs::Abort);
    // Four errors were reported and one box was shown, the one raised inside the interlude.
    ASSERT_EQ(answers.shown().size(), 1u);
    const QString log = QString::fromUtf8(logBytes());
    // Unattended lines end right after "Respondió : " although Abort was returned. A real press of
    // that button logs "Abortar", so the log shows whether anybody was asked.
    for (const char* rutina : {"Antes", "Anidada", "Despues"})
        EXPECT_TRUE(log.contains(
            QStringLiteral("Rutina: - %1 Mensaje Ha ocurrido el Siguiente Error (3021) No hay registro actual "
                           "Respondió : \r\n")
                .arg(QLatin1String(rutina))))
            << rutina << log.toStdString();
    EXPECT_TRUE(
        log.contains(QStringLiteral("Rutina: - Usuario Mensaje Ha ocurrido el Siguiente Error (3021) No hay registro "
                                    "actual Respondió : Reintentar\r\n")))
        << log.toStdString();
}

}  // namespace
