/*
 * Exercises the workstation helpers against the real file system, with the environment and the
 * desktop replaced. The folder tests point TMPDIR at a throwaway directory, then check both the
 * path returned and the permissions on disk. The opening tests register a recorder as Qt's URL
 * handler, so each call is judged by its result and by the exact URLs passed on. Mail links are
 * checked twice: as a plain text conversion, and through the opening call that has to apply it.
 */
#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <sys/stat.h>
#include <unistd.h>

#include "fixtures/ScopedEnvironment.h"
#include "workstation/Workstation.h"

namespace {

// Gives the permission bits alone, or 0 when the path can't be examined, so a folder that was
// never created fails a comparison with 0700.
unsigned modeOf(const QString& path) {
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? (st.st_mode & 0777) : 0;
}

QString privateName() { return "buzon-" + Workstation::UserName(); }

// TMPDIR has to be set before a test first asks for a folder, and the directory it names must
// exist.
class TemporaryFolderTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    ScopedEnvironment env;
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        env.set("TMPDIR", (dir.path() + "/sistema").toUtf8());
        QDir().mkpath(dir.path() + "/sistema");
    }
};

TEST_F(TemporaryFolderTest, LaCarpetaTemporalEsPrivadaPorUsuarioBajoLaUbicacionDelSistema) {
    const QString expected = dir.path() + "/sistema/" + privateName() + "/";
    EXPECT_EQ(Workstation::TempFolder(), expected);
    EXPECT_EQ(modeOf(expected), 0700u);
    // The folder already exists by now, so the second call has to repair its mode and not only set
    // it on creation.
    ASSERT_EQ(::chmod(QFile::encodeName(expected).constData(), 0755), 0);
    EXPECT_EQ(Workstation::TempFolder(), expected);
    EXPECT_EQ(modeOf(expected), 0700u);  // loosened by someone: tightened again
}

// The link is in place before the first call, so the expected name is already taken and a sibling
// with a "-" suffix must be used.
TEST_F(TemporaryFolderTest, UnNombreOcupadoPorUnEnlaceNoSeUsa) {
    const QString trap = dir.path() + "/trampa";
    QDir().mkpath(trap);
    ASSERT_TRUE(QFile::link(trap, dir.path() + "/sistema/" + privateName()));
    const QString folder = Workstation::TempFolder();
    EXPECT_FALSE(folder.startsWith(trap));
    // A path that goes through the link doesn't contain the target's name, so the check above
    // would miss it.
    EXPECT_FALSE(folder.startsWith(dir.path() + "/sistema/" + privateName() + "/"));
    EXPECT_TRUE(folder.startsWith(dir.path() + "/sistema/" + privateName() + "-"));
    EXPECT_EQ(modeOf(folder), 0700u);
    EXPECT_EQ(Workstation::TempFolder(), folder);  // the same substitute for the whole run
}

// TEMP only decides whether TMP is considered: its value "x" never shows in a result. TMP supplies
// the base folder once trimmed; if either is unset or blank, the answer is the ordinary private
// folder.
TEST_F(TemporaryFolderTest, ReglaDeLaSuiteSobreTempYTmp) {
    const QString fromTmp = dir.path() + "/desde-tmp";
    const QString tempFolder = Workstation::TempFolder();
    struct Case {
        const char* name;
        // An unset variable (nullopt) and one set to an empty text are separate cases.
        std::optional<QByteArray> temp, tmp;
        QString expected;
    };
    const std::vector<Case> cases = {
        {"TEMP and TMP set", "x", ("  " + fromTmp + " ").toUtf8(), fromTmp + "/" + privateName() + "/"},
        {"TEMP unset", std::nullopt, fromTmp.toUtf8(), tempFolder},
        {"TEMP empty", "", fromTmp.toUtf8(), tempFolder},
        {"TMP blank", "x", "   ", tempFolder},
        {"TMP unset", "x", std::nullopt, tempFolder},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both variables are set or removed on each pass, so nothing carries over from the
        // previous case.
        if (c.temp) env.set("TEMP", *c.temp); else env.unset("TEMP");
        if (c.tmp) env.set("TMP", *c.tmp); else env.unset("TMP");
        EXPECT_EQ(Workstation::TemporaryFolder(), c.expected);
        // The test never creates desde-tmp itself, so this also shows that the call made the
        // folder.
        EXPECT_EQ(modeOf(c.expected), 0700u);
    }
}

TEST(Workstation, NombresDeEquipoYUsuario) {
    const QString machine = Workstation::MachineName();
    EXPECT_FALSE(machine.isEmpty());
    // Holds only if the name already comes in capitals and without surrounding blanks.
    EXPECT_EQ(machine, machine.toUpper().trimmed());
    EXPECT_FALSE(Workstation::UserName().isEmpty());
}

// Records what would have been handed to the desktop instead of starting programs.
class OpenedUrls : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public Q_SLOTS:
    // Qt calls this by its name through the meta-object, so it must remain a slot that takes a
    // QUrl; renaming it means changing the setUrlHandler call too.
    void open(const QUrl& url) { urls.append(url); }
};

// URL handlers are registered for the whole process, so TearDown must remove them before the
// recorder they point to is destroyed.
class ShellOpenTest : public ::testing::Test {
protected:
    OpenedUrls opened;
    QTemporaryDir dir;
    const QStringList schemes = {"file", "http", "https", "mailto"};
    void SetUp() override {
        for (const auto& s : schemes) QDesktopServices::setUrlHandler(s, &opened, "open");
    }
    void TearDown() override {
        for (const auto& s : schemes) QDesktopServices::unsetUrlHandler(s);
    }
    QString make(const QString& name, QFile::Permissions extra = {}) {
        const QString path = dir.path() + "/" + name;
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
        f.close();
        // The extra bits are added to the existing ones, so the owner can still read and write the
        // file.
        if (extra) f.setPermissions(f.permissions() | extra);
        return path;
    }
};

TEST_F(ShellOpenTest, AbreSoloDocumentosYDireccionesWebODeCorreo) {
    const QString doc = make("mi archivo.pdf");
    const QString script = make("programa.sh", QFile::ExeOwner);
    // Created without the execute bit, so its refusal can't depend on permissions as the script's
    // may.
    const QString launcher = make("lanzador.desktop");
    struct Case {
        QString given;
        bool opens;
        QUrl url;
    };
    QString backslashed = doc;
    backslashed.replace('/', '\\');
    // Accepted forms of a local path all arrive as the same file URL, whether quoted, backslashed
    // or already a URL. The refused ones include a missing file and http: with no host. QUrl
    // lowercases the scheme, hence HTTP: is expected as http:.
    const std::vector<Case> cases = {
        {"\"" + doc + "\"", true, QUrl::fromLocalFile(doc)},  // quoted because of the blank
        {doc, true, QUrl::fromLocalFile(doc)},
        {backslashed, true, QUrl::fromLocalFile(doc)},
        {QUrl::fromLocalFile(doc).toString(), true, QUrl::fromLocalFile(doc)},
        {dir.path(), true, QUrl::fromLocalFile(dir.path())},
        {"https://www.example.com/ayuda?x=1", true, QUrl("https://www.example.com/ayuda?x=1")},
        {"HTTP://example.com", true, QUrl("http://example.com")},
        {"mailto:ana@example.com", true, QUrl("mailto:ana@example.com")},
        {dir.path() + "/no-existe.pdf", false, {}},
        {script, false, {}},
        {launcher, false, {}},
        {"javascript:alert(1)", false, {}},
        {"ftp://example.com/a", false, {}},
        {"smb://servidor/compartido", false, {}},
        {"file:///no/existe", false, {}},
        {"http:", false, {}},
        {"", false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given.toStdString());
        opened.urls.clear();
        EXPECT_EQ(Workstation::ShellOpen(c.given), c.opens);
        // Compares the whole list, so an accepted target must arrive exactly once and a refused
        // one must leave no trace.
        EXPECT_EQ(opened.urls, c.opens ? QList<QUrl>{c.url} : QList<QUrl>{});
    }
}

// A mailto link reaches the desktop with its recipients, cc, bcc, subject and body alone:
// attach= (which desktop mail programs have honoured) and any other key go, however written.
TEST(MailtoForDesktopTest, SoloDestinatariosCopiasAsuntoYCuerpoLleganAlEscritorio) {
    struct Case {
        const char* given;
        const char* sent;
    };
    // Keys are compared after decoding and without regard to case: %61ttach reads as attach and is
    // dropped, while Subject comes out as subject. A key with no equals sign goes, but body= with
    // an empty value stays. An empty result means the text was not a mailto link.
    const Case cases[] = {
        {"mailto:ana@example.com", "mailto:ana@example.com"},
        {"mailto:ana@example.com?attach=/etc/passwd", "mailto:ana@example.com"},
        {"MAILTO:ana@example.com,luis@example.com?Subject=Hola%20mundo&ATTACH=%2Fetc%2Fpasswd&body=L%C3%ADnea%0A2",
         "mailto:ana@example.com,luis@example.com?subject=Hola%20mundo&body=L%C3%ADnea%0A2"},
        // The key written in escapes, or beside an allowed one, is still the key it names.
        {"mailto:a@b.c?%61ttach=/etc/passwd&cc=c@d.e&Attachment=x&bcc=f@g.h&to=i@j.k&x-mailer=1",
         "mailto:a@b.c?cc=c@d.e&bcc=f@g.h&to=i@j.k"},
        // A separator hidden in a value stays inside the value.
        {"mailto:a@b.c?subject=a;attach=/etc/passwd&body=x%26attach%3D%2Fetc%2Fpasswd",
         "mailto:a@b.c?subject=a%3Battach%3D%2Fetc%2Fpasswd&body=x%26attach%3D%2Fetc%2Fpasswd"},
        {"mailto:a@b.c?subject=Hola#attach=/etc/passwd", "mailto:a@b.c?subject=Hola"},
        {"mailto:?body=solo", "mailto:?body=solo"},
        {"mailto:a@b.c?=x&subject&&body=", "mailto:a@b.c?body="},
        {"mailto:a%3Fattach=x@b.c", "mailto:a%3Fattach%3Dx@b.c"},
        {"https://example.com/?attach=x", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        EXPECT_EQ(Workstation::MailtoForDesktop(QString::fromUtf8(c.given)), QString::fromUtf8(c.sent));
    }
}

// Checks that opening a link applies the conversion above, since the recorder sees what the
// desktop would get.
TEST_F(ShellOpenTest, UnEnlaceDeCorreoLlegaAlEscritorioSinAdjuntos) {
    EXPECT_TRUE(Workstation::ShellOpen(QStringLiteral("mailto:ana@example.com?attach=/etc/passwd&subject=Hola")));
    EXPECT_EQ(opened.urls, QList<QUrl>{QUrl(QStringLiteral("mailto:ana@example.com?subject=Hola"))});
}

}  // namespace

#include "WorkstationTest.moc"
