#pragma once
#include <QString>
#include <QStringList>

// Small text helpers of the suite's utility component: replacing, counting, lists, SQL
// literals and folder paths.
namespace CommonTools {

QString RemoveText(const QString& text, const QString& find);
QString RemoveText(const QString& text, const QString& find, const QString& replacement);
QString ReplaceText(const QString& text, const QString& find, const QString& replacement);
int CountParts(const QString& text);                // blank-separated words
bool InList(const QString& value, const QStringList& list);  // ignoring case and surrounding blanks
QString SqlText(const QString& text);               // apostrophes doubled
// Appends `text` as a JSON string: quote, backslash and control characters escaped (a list of
// keys bound as one value for SQLite's json_each).
void AppendJsonString(QString& json, const QString& text);
// Ends in exactly one "/" ("\" written by the Windows suite are read as "/"); a blank path
// stays "" rather than becoming the root folder.
QString WithBackslash(const QString& path);

}  // namespace CommonTools
