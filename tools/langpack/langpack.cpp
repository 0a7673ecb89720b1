// Build tool: converts one language's text table into the property list the game reads.
// Input lines are KEY<TAB>TEXT (lines starting with '#' and blank lines are skipped); the text may
// use \n, \t and \\. Keys must look like "group_NNN" and appear once. Any fault stops the build with
// the file and line, so a broken table never reaches the game.
#include <cctype>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>

namespace {

// The lead byte tells how many continuation bytes follow and supplies the top bits of the code
// point; each continuation byte then adds six bits. Decoding the value, instead of checking just
// the byte pattern, is what allows the range tests at the end.
bool validUtf8(const std::string& s) {
    size_t i = 0;
    while (i < s.size()) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        size_t extra = 0;
        unsigned int codePoint = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            extra = 1;
            codePoint = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            codePoint = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            codePoint = c & 0x07;
        } else {
            return false;
        }
        // The last continuation byte sits at i + extra, so a sequence cut off by the end of the
        // string is refused before the loop could read past it.
        if (i + extra >= s.size()) {
            return false;
        }
        for (size_t k = 1; k <= extra; ++k) {
            const unsigned char cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80) {
                return false;
            }
            // For the bytes E2 82 AC the value grows from 0x2 to 0x82 and then to 0x20AC.
            codePoint = (codePoint << 6) | (cc & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
        const unsigned int minimum[] = {0, 0x80, 0x800, 0x10000};
        // The number of continuation bytes selects the smallest value that needs that length. C0
        // 80 decodes to 0, which is below 0x80, and is refused.
        if (codePoint < minimum[extra] || codePoint > 0x10FFFF ||
            (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
            return false;
        }
        i += extra + 1;
    }
    return true;
}

// "CommonMsg_007": letters of a group name, an underscore, exactly three digits.
bool validKey(const std::string& key) {
    // The last underscore has to be followed by three characters: in "CommonMsg_007" it is at
    // index 9 of 13, and 13 - 9 = 4. An earlier underscore is then refused by the letter loop, so
    // "a_b_001" fails.
    const size_t underscore = key.rfind('_');
    if (underscore == std::string::npos || underscore == 0 || key.size() - underscore != 4) {
        return false;
    }
    for (size_t i = 0; i < underscore; ++i) {
        if (!std::isalpha(static_cast<unsigned char>(key[i]))) {
            return false;
        }
    }
    for (size_t i = underscore + 1; i < key.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(key[i]))) {
            return false;
        }
    }
    return true;
}

// When this returns false, out may hold part of the text and must not be used.
bool unescape(const std::string& in, std::string& out) {
    out.clear();
    for (size_t i = 0; i < in.size(); ++i) {
        const char c = in[i];
        // Without the cast, UTF-8 bytes could be negative where char is signed and would be taken
        // for control characters. A raw tab is refused too, so a second tab on a line is an error.
        if (static_cast<unsigned char>(c) < 0x20) {
            return false; // raw control characters have no place in a label
        }
        if (c != '\\') {
            out += c;
            continue;
        }
        if (i + 1 >= in.size()) {
            return false;
        }
        // Advancing i consumes the escaped character, so two backslashes followed by n give one
        // backslash and the letter n, not a line break.
        const char next = in[++i];
        if (next == 'n') {
            out += '\n';
        } else if (next == 't') {
            out += '\t';
        } else if (next == '\\') {
            out += '\\';
        } else {
            return false;
        }
    }
    return true;
}

// Each source character is looked at once, so the ampersands of the inserted entities are not
// escaped again. Quotes stay as they are because the text is placed between tags, not in an
// attribute.
std::string xmlEscape(const std::string& s) {
    std::string out;
    for (char c : s) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: langpack TABLE.tsv OUT.plist\n";
        return 2;
    }
    const std::string inPath = argv[1];
    const std::string outPath = argv[2];
    // Binary mode turns off line-end translation, which is why the carriage return of a CRLF line
    // is removed by hand below.
    std::ifstream in(inPath, std::ios::binary);
    if (!in) {
        std::cerr << inPath << ": cannot open\n";
        return 1;
    }
    std::map<std::string, std::string> texts;
    std::string line;
    int lineNumber = 0;
    bool failed = false;
    // The line number is captured by reference, so each message shows the current line. A fault is
    // only recorded and reading goes on, so one run lists the faults of the whole table.
    auto fail = [&](const std::string& why) {
        std::cerr << inPath << ":" << lineNumber << ": " << why << "\n";
        failed = true;
    };
    while (std::getline(in, line)) {
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        // This comes before the test for comments, because otherwise a first line starting with
        // '#' after the mark would be taken for an entry.
        if (lineNumber == 1 && line.compare(0, 3, "\xEF\xBB\xBF") == 0) {
            line.erase(0, 3); // a byte-order mark some editors add
        }
        if (line.empty() || line[0] == '#') {
            continue;
        }
        const size_t tab = line.find('\t');
        if (tab == std::string::npos) {
            fail("expected KEY<TAB>TEXT");
            continue;
        }
        const std::string key = line.substr(0, tab);
        std::string text;
        // The first failed check ends the chain, so a line gets at most one message. Storing comes
        // last: a key from a faulty line is not remembered, and a later use of it is not called a
        // duplicate.
        if (!validKey(key)) {
            fail("key \"" + key + "\" is not of the form group_NNN");
        } else if (!validUtf8(line)) {
            fail("not valid UTF-8");
        } else if (!unescape(line.substr(tab + 1), text)) {
            fail("bad escape or control character (use \\n, \\t, \\\\)");
        } else if (!texts.emplace(key, text).second) {
            fail("key \"" + key + "\" appears twice");
        }
    }
    if (failed) {
        return 1;
    }
    if (texts.empty()) {
        std::cerr << inPath << ": no texts\n";
        return 1;
    }

    std::ostringstream xml;
    xml << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">\n<dict>\n";
    // The map yields the keys in sorted order, so rearranging the rows of the table does not
    // change the output. The keys need no escaping because validKey admits only letters, digits
    // and an underscore.
    for (const auto& [key, text] : texts) {
        xml << "\t<key>" << key << "</key>\n\t<string>" << xmlEscape(text) << "</string>\n";
    }
    xml << "</dict>\n</plist>\n";

    // Write beside the target and rename, so an interrupted build never leaves half a pack.
    const std::string tmpPath = outPath + ".tmp";
    {
        std::ofstream out(tmpPath, std::ios::binary | std::ios::trunc);
        out << xml.str();
        // Flushing here brings a write error to light while the old pack is still in place. A
        // temporary file that could not be opened fails this test as well.
        if (!out.flush()) {
            std::cerr << tmpPath << ": cannot write\n";
            return 1;
        }
    }
    if (std::rename(tmpPath.c_str(), outPath.c_str()) != 0) {
        std::cerr << outPath << ": cannot replace\n";
        return 1;
    }
    return 0;
}
