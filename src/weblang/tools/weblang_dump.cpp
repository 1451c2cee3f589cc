// weblang-dump: prints the tokens the web lexer engine makes of a file.
//
//   weblang-dump [--adapter NAME] [--css 1|2.1|3] FILE
//
// One line per token: "line start end kind attribute" (line 0-based, start and end byte
// offsets in the UTF-8 line, kind and attribute by name, the attribute in quotes), and
// after each line's end-of-line token "line range 0xRRRRRRRR": the range word the next
// line starts from. NAME is one of html xhtml html5 php xml wml xslt smarty css js phpcli
// phpplain (default html). Markup is read as the window reads it by default: HTML 5 as
// HTML (not as XML), style sheets at CSS 3; --css sets another CSS version.

#include "weblang/vmwebadapters.h"
#include "weblang/vmwebattribute.h"
#include "weblang/vmwebengine.h"
#include "weblang/vmweboptions.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

int main(int argc, char **argv)
{
    std::string adapterName = "html";
    std::string path;
    int cssVersion = -1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--adapter") == 0 && i + 1 < argc) {
            adapterName = argv[++i];
        } else if (std::strncmp(argv[i], "--adapter=", 10) == 0) {
            adapterName = argv[i] + 10;
        } else if (std::strcmp(argv[i], "--css") == 0 && i + 1 < argc) {
            const std::string v = argv[++i];
            cssVersion = v == "1" ? scvCss1 : (v == "3" ? scvCss3 : scvCss21);
        } else if (argv[i][0] == '-' && argv[i][1] != '\0') {
            std::cerr << "usage: weblang-dump [--adapter NAME] FILE\n";
            return 2;
        } else {
            path = argv[i];
        }
    }
    auto adapter = vmWebCreateAdapter(adapterName);
    if (!adapter || path.empty()) {
        std::cerr << "usage: weblang-dump [--adapter NAME] FILE\nadapters:";
        for (auto n : vmWebAdapterNames())
            std::cerr << ' ' << n;
        std::cerr << '\n';
        return 2;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::cerr << "weblang-dump: cannot read " << path << '\n';
        return 1;
    }
    std::stringstream buf;
    buf << in.rdbuf();
    const std::string text = buf.str();

    TVmWebEngine engine;
    adapter->SetEngine(&engine);
    // The window's defaults (TWebEngineOptions): HTML 5 not as XML, CSS 3.
    adapter->Options()->SetHtml5XmlMode(false);
    adapter->Options()->SetCssVersion(TVmWebCssVersion(cssVersion >= 0 ? cssVersion : scvCss3));
    adapter->ResetRange();
    std::string out;
    char line[256];
    size_t pos = 0;
    int lineNo = 0;
    while (pos < text.size() || (pos == 0 && text.empty())) {
        size_t eol = text.find('\n', pos);
        if (eol == std::string::npos)
            eol = text.size();
        std::string_view l(text.data() + pos, eol - pos);
        if (!l.empty() && l.back() == '\r')
            l.remove_suffix(1);
        adapter->SetLine(l, lineNo);
        while (!adapter->GetEol()) {
            const TVmWebAttribute *a = adapter->GetTokenAttribute();
            std::snprintf(line, sizeof line, "%d %d %d %s \"%s\"\n", lineNo,
                          adapter->GetTokenPos(), adapter->GetTokenPos() + adapter->GetTokenLen(),
                          vmWebTokenKindName(adapter->GetTokenKind()),
                          a ? a->name().c_str() : "");
            out += line;
            adapter->Next();
        }
        std::snprintf(line, sizeof line, "%d range 0x%08X\n", lineNo, adapter->GetRange());
        out += line;
        ++lineNo;
        pos = eol + 1;
        if (eol >= text.size())
            break;
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    return 0;
}
