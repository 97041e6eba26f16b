// The copy of a page handed to Qt: bare hex colours inside tags gain their "#", nothing else moves.
#include <gtest/gtest.h>

#include "richtext/ColoresHtml.h"

TEST(ColoresHtmlTest, SoloLosColoresHexDeLasEtiquetas) {
    const struct {
        const char* pagina;
        const char* paraQt;
    } casos[] = {
        {"<TR VALIGN=TOP BGCOLOR=aeaaea><TD>", "<TR VALIGN=TOP BGCOLOR=#aeaaea><TD>"},
        {"<FONT SIZE=4 COLOR=0000FF FACE=' Times'>", "<FONT SIZE=4 COLOR=#0000FF FACE=' Times'>"},
        {"<font color=ff000e><b>", "<font color=#ff000e><b>"},
        {"<td bgcolor=\"E0EFE0\">", "<td bgcolor=\"#E0EFE0\">"},
        // Already readable, named, or not a colour of six digits: left as written.
        {"<td bgColor=#0095d3 color=white>", "<td bgColor=#0095d3 color=white>"},
        {"<font color=BLACK>", "<font color=BLACK>"},
        {"<font color=ABCDEF12>", "<font color=ABCDEF12>"},
        // The page's text is never touched, whatever it says.
        {"<P>COLOR=0000FF BGCOLOR=aeaaea</P>", "<P>COLOR=0000FF BGCOLOR=aeaaea</P>"},
        {"<TR BGCOLOR=FFFFFF>x<TD BGCOLOR=C0C0C0>", "<TR BGCOLOR=#FFFFFF>x<TD BGCOLOR=#C0C0C0>"},
    };
    for (const auto& c : casos) EXPECT_EQ(ColoresParaQt(QString::fromLatin1(c.pagina)), QString::fromLatin1(c.paraQt)) << c.pagina;
}
