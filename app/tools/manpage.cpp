// curlwood-manpage HELPFILE VERSION OUT: the manual page, section 6, made
// from what `curlwood --help` prints, so the page and the help never tell
// different stories. The help's shape is all it relies on:
//   "Usage: ..."                   the synopsis
//   "  --name ARG   text"          an option (two spaces, then the option,
//   "               more text"      then two or more spaces; deeper lines go on)
//   other lines                    paragraphs of the description
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Roff takes a backslash as an escape and a leading dot or quote as a request;
// a plain "-" may come out as a typographic hyphen, which a pasted option
// would not survive.
std::string Escape(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\\')
            out += "\\e";
        else if (c == '-')
            out += "\\-";
        else
            out += c;
    }
    if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out = "\\&" + out;
    return out;
}

// "--frames N" as bold option names and italic arguments; brackets stay plain.
std::string OptionTerm(const std::string& term) {
    std::istringstream words(term);
    std::string word, out;
    while (words >> word) {
        if (!out.empty()) out += ' ';
        std::string open, close;
        while (!word.empty() && word.front() == '[') open += '[', word.erase(0, 1);
        while (!word.empty() && word.back() == ']') close += ']', word.pop_back();
        out += open + (word.rfind("-", 0) == 0 ? "\\fB" : "\\fI") + Escape(word) + "\\fR" + close;
    }
    return out;
}

size_t Indent(const std::string& line) {
    size_t n = line.find_first_not_of(' ');
    return n == std::string::npos ? line.size() : n;
}

struct Option {
    std::string term, text;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: curlwood-manpage HELPFILE VERSION OUT\n");
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        std::fprintf(stderr, "curlwood-manpage: cannot read %s\n", argv[1]);
        return 1;
    }
    std::string synopsis;
    std::vector<Option> options;
    std::vector<std::string> paragraphs;
    bool inParagraph = false;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("Usage: ", 0) == 0) {
            synopsis = line.substr(7);
            continue;
        }
        size_t indent = Indent(line);
        if (indent == line.size()) {
            inParagraph = false;
            continue;
        }
        if (indent == 2 && line[2] == '-') {
            size_t gap = line.find("  ", 2);
            Option o;
            o.term = line.substr(2, gap == std::string::npos ? std::string::npos : gap - 2);
            if (gap != std::string::npos) o.text = line.substr(line.find_first_not_of(' ', gap));
            options.push_back(o);
            inParagraph = false;
        } else if (indent > 2 && !options.empty() && !inParagraph) {
            options.back().text += " " + line.substr(indent);
        } else {
            if (!inParagraph) paragraphs.emplace_back();
            std::string& p = paragraphs.back();
            p += (p.empty() ? "" : " ") + line.substr(indent);
            inParagraph = true;
        }
    }
    if (synopsis.empty() || options.empty()) {
        std::fprintf(stderr, "curlwood-manpage: %s does not look like curlwood's --help\n", argv[1]);
        return 1;
    }

    std::ostringstream page;
    page << ".TH CURLWOOD 6 \"\" \"curlwood " << Escape(argv[2]) << "\" \"Games\"\n"
         << ".SH NAME\n"
         << "curlwood \\- pare a wooden stick and throw the curled shavings\n"
         << ".SH SYNOPSIS\n"
         << ".B curlwood\n";
    std::string rest = synopsis.rfind("curlwood", 0) == 0 ? synopsis.substr(8) : synopsis;
    if (rest.find_first_not_of(' ') != std::string::npos) page << OptionTerm(rest) << "\n";
    page << ".SH DESCRIPTION\n"
         << "A single-player 3D arcade game. A shovel runs along a wooden stick; hold a finger down and it\n"
         << "pares the stick, cuts a groove and grows a curled shaving, the roll; lift the finger and the\n"
         << "roll is thrown at blocks and walls for points.\n";
    for (const std::string& p : paragraphs) page << ".PP\n" << Escape(p) << "\n";
    page << ".SH OPTIONS\n";
    for (const Option& o : options) page << ".TP\n" << OptionTerm(o.term) << "\n" << Escape(o.text) << "\n";
    page << ".SH ENVIRONMENT\n"
         << ".TP\n.B XDG_DATA_HOME\n"
         << "The saved game lives in its Curlwood folder (else in ~/.local/share/Curlwood).\n"
         << ".TP\n.B CURLWOOD_ASSET_DIR\n"
         << "An asset root to use instead of the installed content; \\fB\\-\\-assets\\fR wins over it.\n"
         << ".SH FILES\n"
         << ".TP\n.I $XDG_DATA_HOME/Curlwood/save.config\n"
         << "The saved game: level, coins, best score and the switches.\n"
         << ".TP\n.I ../share/curlwood\n"
         << "The game's content, found beside the program's own folder, wherever the package was put.\n";
    std::ofstream out(argv[3]);
    out << page.str();
    if (!out.flush()) {
        std::fprintf(stderr, "curlwood-manpage: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
