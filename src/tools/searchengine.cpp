#include "tools/searchengine.h"

#include "base/documenttext.h"
#include "base/idocumentfile.h"
#include "base/safefile.h"
#include "tools/searcheditor.h"
#include "tools/searchmatcher.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QThread>

#include <algorithm>
#include <cstring>
#include <thread>
#include <vector>

namespace {
enum Mode { mFind = 1, mFindAll, mReplace, mReplaceAll, mFindNext, mFindPrevious };

struct TPoint
{
    int line = 0;
    int column = 0;
};

bool before(const TPoint &a, const TPoint &b)
{
    return a.line < b.line || (a.line == b.line && a.column < b.column);
}

// The version-control folders a folder search never enters.
bool isVcsFolder(const QString &name)
{
    for (const char *vcs : {"CVS", ".svn", ".git", ".hg"})
        if (name.compare(QLatin1String(vcs), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

void walk(const QString &folder, bool includeSubDir, const std::atomic<bool> *cancelled,
          QStringList &files)
{
    const QFileInfoList entries = QDir(folder).entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &entry : entries) {
        if (cancelled && *cancelled)
            return;
        // Links are not followed (a link loop would never end), and devices,
        // pipes and sockets are no text files.
        if (entry.isSymLink())
            continue;
        if (entry.isDir()) {
            if (includeSubDir && !isVcsFolder(entry.fileName()))
                walk(entry.filePath(), includeSubDir, cancelled, files);
        } else if (entry.isFile()) {
            files << entry.filePath();
        }
    }
}

bool wildcardAt(const QString &name, qsizetype n, const QString &mask, qsizetype m)
{
    while (m < mask.size()) {
        const QChar c = mask.at(m);
        if (c == QLatin1Char('*')) {
            for (qsizetype k = n; k <= name.size(); ++k)
                if (wildcardAt(name, k, mask, m + 1))
                    return true;
            return false;
        }
        if (n >= name.size() || (c != QLatin1Char('?') && c != name.at(n)))
            return false;
        ++n;
        ++m;
    }
    return n == name.size();
}
} // namespace

TVmWebSearchEngine::TVmWebSearchEngine() = default;
TVmWebSearchEngine::~TVmWebSearchEngine() = default;

bool TVmWebSearchEngine::Execute(int mode)
{
    ReplacedCount = 0;
    ChangedDocCount = 0;
    m_mode = mode;
    m_results.Clear();
    ErrorText.clear();
    UntouchedFiles.clear();
    ChangedFiles.clear();
    if (Settings.searchText.isEmpty() || mode < mFind || mode > mFindPrevious)
        return false;
    const TSearchMatcher matcher(Settings.searchText, Settings.searchMethod, Settings.caseSensitivy,
                                 Settings.wholeWordsOnly);
    if (!matcher.IsValid()) {
        ErrorText = matcher.ErrorText();
        return false;
    }

    if (mode == mFindAll || mode == mReplaceAll) {
        switch (Settings.searchScope) {
        case 0:
        case 1:
        case 2: {
            TSearchEngineCurrentDoc doc;
            if (OnGetCurrentDoc)
                OnGetCurrentDoc(doc);
            if (doc.Edit)
                searchEditor(doc.FileName, doc.Edit, matcher);
            break;
        }
        case 3: {
            QList<QPair<QString, ISearchEditor *>> docs;
            if (OnGetAllDocs)
                OnGetAllDocs([&docs](const QString &name, ISearchEditor *edit) {
                    docs.append({name, edit});
                });
            for (const auto &doc : docs)
                if (doc.second)
                    searchEditor(doc.first, doc.second, matcher);
            break;
        }
        case 4:
        case 5: {
            QStringList projectFiles;
            if (Settings.searchScope == 4) {
                if (OnGetProjectFiles)
                    OnGetProjectFiles(projectFiles);
            } else if (DocumentFiles::IsRemoteName(Settings.directoryPath)) {
                if (!OnListRemoteFolder || !OnReadRemoteFile || !OnWriteRemoteFile) {
                    ErrorText = QStringLiteral("The folder \"%1\" cannot be reached.")
                                    .arg(Settings.directoryPath);
                    return false;
                }
            } else if (!QFileInfo(Settings.directoryPath).isDir()) {
                ErrorText =
                    QStringLiteral("The folder \"%1\" does not exist.").arg(Settings.directoryPath);
                return false;
            }
            Cancelled = false;
            const auto work = [this, &projectFiles] { workerExecute(projectFiles); };
            if (OnRunWorker)
                OnRunWorker(work);
            else
                work();
            break;
        }
        default:
            break;
        }
        return false;
    }

    TSearchEngineCurrentDoc doc;
    if (OnGetCurrentDoc)
        OnGetCurrentDoc(doc);
    return doc.Edit ? searchEditor(doc.FileName, doc.Edit, matcher) : false;
}

bool TVmWebSearchEngine::searchEditor(const QString &name, ISearchEditor *edit,
                                      const TSearchMatcher &matcher)
{
    if (m_mode == mFindAll || (m_mode == mReplaceAll && Settings.searchScope < 4)) {
        lineSearchEditor(name, edit, matcher);
        return false;
    }
    return singleSearchEditor(edit, matcher);
}

void TVmWebSearchEngine::lineSearchEditor(const QString &name, ISearchEditor *edit,
                                          const TSearchMatcher &matcher)
{
    TPoint s;
    TPoint e;
    edit->GetSelection(&s.line, &s.column, &e.line, &e.column);
    const int scope = Settings.searchScope;
    QStringList lines;
    int first = 0;
    int firstColumn = 0; // where the first entry starts in its line
    const int count = edit->LineCount();
    if (scope == 0) {
        first = s.line;
        firstColumn = s.column;
        if (s.line == e.line) {
            lines << edit->LineText(s.line).mid(s.column, e.column - s.column);
        } else {
            lines << edit->LineText(s.line).mid(s.column);
            for (int l = s.line + 1; l < e.line; ++l)
                lines << edit->LineText(l);
            lines << edit->LineText(e.line).left(e.column);
        }
    } else if (scope == 2 && !Settings.searchBackward) {
        first = s.line;
        firstColumn = s.column;
        lines << edit->LineText(s.line).mid(s.column);
        for (int l = s.line + 1; l < count; ++l)
            lines << edit->LineText(l);
    } else if (scope == 2) {
        for (int l = 0; l < s.line; ++l)
            lines << edit->LineText(l);
        lines << edit->LineText(s.line).left(s.column);
    } else {
        for (int l = 0; l < count; ++l)
            lines << edit->LineText(l);
    }

    const QStringList original = lines;
    QList<int> hitLines;
    int hits = 0;
    const bool changed = SearchLines(name, lines, first, matcher, m_mode, &hitLines, &hits);
    if (m_mode == mReplaceAll && changed) {
        ++ChangedDocCount;
        QList<TSearchPiece> pieces;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (lines.at(i) == original.at(i))
                continue;
            pieces.append({first + int(i), i == 0 ? firstColumn : 0, int(original.at(i).size()),
                           lines.at(i)});
        }
        ReplacedCount += hits;
        edit->ReplacePieces(pieces);
    }
    edit->ClearSearchMarks();
    if (Settings.markResults)
        for (int line : hitLines)
            edit->AddSearchMark(line);
}

bool TVmWebSearchEngine::SearchLines(const QString &name, QStringList &lines, int first,
                                     const TSearchMatcher &matcher, int mode, QList<int> *hitLines,
                                     int *hitCount, TSearchEngineList *into)
{
    TSearchEngineList &results = into ? *into : m_results;
    if (!matcher.IsValid())
        return false;
    bool changed = false;
    TSearchEngineFileItem *fileItem = nullptr;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString &line = lines.at(i);
        const QList<TSearchMatcher::Hit> hits = matcher.FindAll(line);
        if (hits.isEmpty())
            continue;
        if (!fileItem)
            fileItem = results.GetFileItem(name);
        TSearchEngineItem item;
        item.Line = first + int(i);
        if (mode != mReplaceAll) {
            for (const TSearchMatcher::Hit &hit : hits)
                item.Items.append({int(hit.offset) + 1, int(hit.length)});
            fileItem->AddLine(line, item);
        } else {
            // The new line is built from the old one; what a replacement
            // inserts is never searched again.
            QString out;
            qsizetype done = 0;
            for (const TSearchMatcher::Hit &hit : hits) {
                out += QStringView(line).mid(done, hit.offset - done);
                const QString replacement = matcher.Replacement(hit, Settings.replaceText);
                item.Items.append({int(out.size()) + 1, int(replacement.size())});
                out += replacement;
                done = hit.offset + hit.length;
            }
            out += QStringView(line).mid(done);
            fileItem->AddLine(out, item);
            if (out != line) {
                lines[i] = out;
                changed = true;
            }
        }
        if (hitLines)
            hitLines->append(item.Line);
        if (hitCount)
            *hitCount += int(item.Items.size());
    }
    return changed;
}

bool TVmWebSearchEngine::singleSearchEditor(ISearchEditor *edit, const TSearchMatcher &matcher)
{
    const bool backwards = Settings.searchBackward != (m_mode == mFindPrevious);
    const bool wholeScope =
        !(m_mode == mFindNext || m_mode == mFindPrevious) && Settings.searchScope != 2;
    TPoint s;
    TPoint e;
    edit->GetSelection(&s.line, &s.column, &e.line, &e.column);
    const int count = edit->LineCount();
    TPoint lo{0, 0};
    TPoint hi{qMax(0, count - 1), count > 0 ? int(edit->LineText(count - 1).size()) : 0};
    if (Settings.searchScope == 0 && before(s, e)) {
        lo = s;
        hi = e;
    }
    TPoint at = wholeScope ? (backwards ? hi : lo) : (backwards ? s : e);
    if (before(at, lo))
        at = lo;
    if (before(hi, at))
        at = hi;

    // The next hit from `at` in the search direction, within lo..hi. The hit
    // looks into hitLine, which holds its line until the next call.
    QString hitLine;
    const auto next = [&](TPoint from, TPoint *start, TPoint *end, TSearchMatcher::Hit *hit) {
        if (!backwards) {
            for (int l = from.line; l <= hi.line && l < count; ++l) {
                hitLine = edit->LineText(l);
                const QString &text = hitLine;
                const qsizetype begin = l == from.line ? from.column : 0;
                const qsizetype stop = l == hi.line ? hi.column : text.size();
                if (begin > stop)
                    continue;
                if (matcher.FindFirst(text, begin, stop, hit)) {
                    *start = {l, int(hit->offset)};
                    *end = {l, int(hit->offset + hit->length)};
                    return true;
                }
            }
            return false;
        }
        for (int l = from.line; l >= lo.line && l >= 0; --l) {
            hitLine = edit->LineText(l);
            const QString &text = hitLine;
            const qsizetype stop = l == from.line ? from.column : text.size();
            const qsizetype begin = l == lo.line ? lo.column : 0;
            const QList<TSearchMatcher::Hit> hits = matcher.FindAll(text, begin, stop);
            if (!hits.isEmpty()) {
                *hit = hits.last();
                *start = {l, int(hit->offset)};
                *end = {l, int(hit->offset + hit->length)};
                return true;
            }
        }
        return false;
    };

    int found = 0;
    int replaced = 0;
    TPoint start;
    TPoint end;
    TSearchMatcher::Hit hit;
    bool askEach = true;
    while (next(at, &start, &end, &hit)) {
        ++found;
        if (m_mode != mReplace) {
            if (backwards)
                edit->SetSelection(end.line, end.column, start.line, start.column);
            else
                edit->SetSelection(start.line, start.column, end.line, end.column);
            break;
        }
        edit->SetSelection(start.line, start.column, end.line, end.column);
        TReplaceAnswer answer = TReplaceAnswer::All;
        const QString foundText = hitLine.mid(hit.offset, hit.length);
        // Replacing a hit by itself is nothing to ask about: it is passed over.
        if (askEach)
            answer = foundText == matcher.Replacement(hit, Settings.replaceText)
                         ? TReplaceAnswer::No
                     : OnConfirmReplace ? OnConfirmReplace(edit, foundText)
                                        : TReplaceAnswer::Yes;
        if (answer == TReplaceAnswer::Cancel)
            break;
        if (answer == TReplaceAnswer::All)
            askEach = false;
        if (answer == TReplaceAnswer::No) {
            at = backwards ? start : end;
            if (!backwards && hit.length == 0)
                ++at.column;
            if (backwards && hit.length == 0 && --at.column < 0)
                break;
            continue;
        }
        const QString text = matcher.Replacement(hit, Settings.replaceText);
        edit->ReplacePieces({{start.line, start.column, int(hit.length), text}});
        ++replaced;
        if (backwards) {
            at = start;
            if (hit.length == 0 && --at.column < 0)
                break;
            continue;
        }
        // After the inserted text; the scope's end moves with it.
        const int breaks = int(text.count(QLatin1Char('\n')));
        TPoint after{start.line + breaks,
                     breaks ? int(text.size() - text.lastIndexOf(QLatin1Char('\n')) - 1)
                            : start.column + int(text.size())};
        if (hi.line == start.line)
            hi = {hi.line + breaks, hi.column - int(end.column) + after.column};
        else
            hi.line += breaks;
        at = after;
        if (hit.length == 0)
            ++at.column;
    }

    if (found > 0) {
        ++ChangedDocCount;
        ReplacedCount += m_mode == mReplace ? replaced : found;
        return false;
    }
    if (OnNoMatch)
        OnNoMatch(QStringLiteral("No matches were found for \"%1\"").arg(Settings.searchText));
    // The selection collapses in the search direction.
    if (backwards)
        edit->SetSelection(s.line, s.column, s.line, s.column);
    else
        edit->SetSelection(e.line, e.column, e.line, e.column);
    return true;
}

void TVmWebSearchEngine::findInText(const QString &name, const QString &text,
                                    const TSearchMatcher &matcher, TSearchEngineList &into)
{
    // Line by line over the text in place: only lines with hits are copied.
    TSearchEngineFileItem *fileItem = nullptr;
    qsizetype start = 0;
    int line = 0;
    const QStringView all(text);
    while (start < all.size() || (start == 0 && all.isEmpty())) {
        qsizetype end = all.indexOf(QLatin1Char('\n'), start);
        if (end < 0)
            end = all.size();
        const QStringView view = all.mid(start, end - start);
        const QList<TSearchMatcher::Hit> hits = matcher.FindAll(view);
        if (!hits.isEmpty()) {
            if (!fileItem)
                fileItem = into.GetFileItem(name);
            TSearchEngineItem item;
            item.Line = line;
            for (const TSearchMatcher::Hit &hit : hits)
                item.Items.append({int(hit.offset) + 1, int(hit.length)});
            fileItem->AddLine(view.toString(), item);
        }
        // A final line break ends the last line; it does not start another.
        if (end >= all.size() - 1)
            break;
        start = end + 1;
        ++line;
    }
}

QStringList TVmWebSearchEngine::WalkFolder(const QString &folder, bool includeSubDir,
                                           const std::atomic<bool> *cancelled)
{
    QStringList files;
    walk(folder, includeSubDir, cancelled, files);
    return files;
}

QStringList TVmWebSearchEngine::SplitMasks(const QString &masks)
{
    return masks.split(QLatin1Char(';'), Qt::SkipEmptyParts);
}

bool TVmWebSearchEngine::MatchWildcard(const QString &name, const QString &mask)
{
    return wildcardAt(name, 0, mask, 0);
}

bool TVmWebSearchEngine::MatchesMasks(const QString &path, const QStringList &masks)
{
    if (masks.isEmpty())
        return true;
    const QString name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    for (const QString &mask : masks)
        if (MatchWildcard(name, mask))
            return true;
    return false;
}

void TVmWebSearchEngine::workerExecute(const QStringList &projectFiles)
{
    QStringList files = projectFiles;
    const bool remote =
        Settings.searchScope == 5 && DocumentFiles::IsRemoteName(Settings.directoryPath);
    if (remote) {
        // The address is checked here, when the search starts: an unreachable
        // server or a missing folder says so instead of finding nothing.
        QString error;
        if (!OnListRemoteFolder(Settings.directoryPath, Settings.includeSubDir, files, error)) {
            ErrorText = QStringLiteral("The folder \"%1\" cannot be reached: %2")
                            .arg(Settings.directoryPath, error);
            return;
        }
    } else if (Settings.searchScope == 5) {
        files = WalkFolder(Settings.directoryPath, Settings.includeSubDir, &Cancelled);
    }
    const QStringList masks = SplitMasks(Settings.directoryMasks);
    files.erase(std::remove_if(files.begin(), files.end(),
                               [&masks](const QString &f) { return !MatchesMasks(f, masks); }),
                files.end());

    // The files are shared out among a few threads; each keeps its own
    // results, which are merged afterwards.
    // Remote files come one at a time through the connection's queue.
    const int threads = remote ? 1 : int(qBound(1, QThread::idealThreadCount(), 8));
    std::vector<TFilesOutcome> outcomes(static_cast<size_t>(threads));
    std::atomic<qsizetype> next{0};
    const auto work = [&](TFilesOutcome &out) {
        // A matcher of its own: nothing compiled is shared between threads.
        const TSearchMatcher own(Settings.searchText, Settings.searchMethod, Settings.caseSensitivy,
                                 Settings.wholeWordsOnly);
        for (qsizetype i = next++; i < files.size() && !Cancelled; i = next++)
            searchFile(files.at(i), own, out);
    };
    std::vector<std::thread> pool;
    for (int t = 1; t < threads; ++t)
        pool.emplace_back(work, std::ref(outcomes[size_t(t)]));
    work(outcomes[0]);
    for (std::thread &t : pool)
        t.join();
    for (TFilesOutcome &out : outcomes) {
        for (int f = 0; f < out.Results.GetCount(); ++f) {
            const TSearchEngineFileItem *item = out.Results.Items(f);
            TSearchEngineFileItem *into = m_results.GetFileItem(item->FileName);
            for (int l = 0; l < item->LineCount(); ++l)
                into->AddLine(item->LineText(l), item->LineItem(l));
        }
        ReplacedCount += out.ReplacedCount;
        ChangedDocCount += out.ChangedDocCount;
        UntouchedFiles += out.UntouchedFiles;
        ChangedFiles += out.ChangedFiles;
    }
    UntouchedFiles.sort();
    ChangedFiles.sort();
}

void TVmWebSearchEngine::searchFile(const QString &path, const TSearchMatcher &matcher,
                                    TFilesOutcome &out)
{
    const bool remote = DocumentFiles::IsRemoteName(path);
    QByteArray data;
    if (remote) {
        QString error;
        if (!OnReadRemoteFile(path, data, error)) {
            if (m_mode == mReplaceAll)
                out.UntouchedFiles << QStringLiteral("%1: %2").arg(path, error);
            return;
        }
    } else {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return;
        data = file.readAll();
    }
    const bool utf16 = data.startsWith("\xFF\xFE") || data.startsWith("\xFE\xFF");
    // A NUL byte outside UTF-16 text marks a binary file, which is passed over.
    if (!utf16 && std::memchr(data.constData(), 0, size_t(data.size())))
        return;
    TDecodedText decoded;
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString whole = utf8(data);
    if (!utf16 && !utf8.hasError()) {
        // Valid UTF-8 all through: the document's test looks at the start of
        // a file only, and a search must not misread a late accent.
        decoded.encoding = encUtf8;
        decoded.withBom = data.startsWith("\xEF\xBB\xBF");
        decoded.lineBreak = lbUnix;
        decoded.text = DocumentText::SplitLines(whole, &decoded.lineBreak, &decoded.otherBreaks);
    } else {
        TTextLoadOptions options;
        options.defaultEncoding = encUtf8;
        options.defaultLineBreak = lbUnix;
        decoded = DocumentText::Decode(data, options);
    }
    // Plain text that is not in the file at all needs no line split.
    if (Settings.searchMethod == TSearchMatcher::PlainText &&
        !decoded.text.contains(Settings.searchText,
                               Settings.caseSensitivy ? Qt::CaseSensitive : Qt::CaseInsensitive))
        return;
    if (m_mode == mFindAll) {
        findInText(path, decoded.text, matcher, out.Results);
        return;
    }
    QStringList lines = decoded.text.split(QLatin1Char('\n'));
    // A final line break ends the last line; it does not start another.
    const bool finalBreak = lines.size() > 1 && lines.last().isEmpty();
    if (finalBreak)
        lines.removeLast();
    int hits = 0;
    if (!SearchLines(path, lines, 0, matcher, m_mode, nullptr, &hits, &out.Results) ||
        m_mode != mReplaceAll)
        return;
    QString text = lines.join(QLatin1Char('\n'));
    if (finalBreak)
        text += QLatin1Char('\n');
    const TEncodedText encoded = DocumentText::Encode(
        text, decoded.encoding, decoded.withBom, decoded.lineBreak, true, 0, decoded.otherBreaks);
    QString why;
    if (!encoded.lossless) {
        why = QStringLiteral("the file's code page cannot hold the replacement");
    } else if (remote) {
        if (!OnWriteRemoteFile(path, encoded.bytes, why) && why.isEmpty())
            why = QStringLiteral("the file could not be written");
    } else if (!QFileInfo::exists(path)) {
        why = QStringLiteral("the file is gone");
    } else if (!QFileInfo(path).permission(QFileDevice::WriteOwner)) {
        // By its mode, not by access(): a root user could write it anyway.
        why = QStringLiteral("the file is read-only");
    } else if (!QFileInfo(QFileInfo(path).absolutePath()).permission(QFileDevice::WriteOwner)) {
        why = QStringLiteral("its folder is read-only");
    } else {
        QSaveFile out(path);
        // A read-only folder cannot take the new file beside the old one.
        out.setDirectWriteFallback(false);
        if (!out.open(QIODevice::WriteOnly))
            why = out.errorString();
        else if (!TSafeFile::writeAndCommit(out, encoded.bytes, &why) && why.isEmpty())
            why = QStringLiteral("the file could not be written");
    }
    if (!why.isEmpty()) {
        out.UntouchedFiles << QStringLiteral("%1: %2").arg(path, why);
        return;
    }
    ++out.ChangedDocCount;
    out.ReplacedCount += hits;
    out.ChangedFiles << path;
}
