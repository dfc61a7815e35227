// Build-time tool: turns the program's usage text (its --help output, on standard input) into the
// roff of the man page's SYNOPSIS section ("synopsis"), or of its OPTIONS and EXIT STATUS sections
// ("options"), on standard output, so that the man page describes exactly the command line the
// program has.
//
// The usage text is read as the program writes it: "Usage: " lines (and the lines under them that
// start with the program's name) are the synopsis; a line that starts with blanks and a "-" is an
// option, its description after a run of blanks (or, for a long option, on the lines below),
// continued by the more deeply indented lines below; the paragraph that starts with "Exit status:" is the exit status;
// every other paragraph is a paragraph of the options section. The "Exit status:" paragraph may follow another without
// a blank line.

#include <cctype>
#include <iostream>
#include <string>
#include <vector>

namespace {

// Roff text: backslashes and minus signs escaped, a line never starting with a control character.
std::string roff(const std::string& text)
{
    std::string out;
    for (const char c : text) {
        if (c == '\\')
            out += "\\e";
        else if (c == '-')
            out += "\\-";
        else
            out += c;
    }
    if (!out.empty() && (out.front() == '.' || out.front() == '\''))
        out.insert(0, "\\&");
    return out;
}

std::string trimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::size_t indentOf(const std::string& line)
{
    const auto first = line.find_first_not_of(' ');
    return first == std::string::npos ? line.size() : first;
}

struct Option {
    std::string name;     // "--edition"
    std::string argument; // "ut2004|ut2003|ut", or empty
    std::string description;
};

void printSynopsis(const std::vector<std::string>& synopsis)
{
    for (std::size_t i = 0; i < synopsis.size(); ++i) {
        if (i > 0)
            std::cout << ".br\n";
        const std::string& usage = synopsis[i];
        const auto blank = usage.find(' ');
        std::cout << ".B " << roff(usage.substr(0, blank)) << "\n";
        if (blank != std::string::npos)
            std::cout << roff(usage.substr(blank + 1)) << "\n";
    }
}

} // namespace

int main(int argc, char* argv[])
{
    const std::string part = argc == 3 ? argv[2] : "";
    if (part != "synopsis" && part != "options") {
        std::cerr << "usage: " << argv[0] << " <program name> synopsis|options  < usage text\n";
        return 2;
    }
    const std::string program = argv[1];

    std::vector<std::string> synopsis;
    std::vector<std::string> paragraphs;
    std::vector<Option> options;
    std::string exitStatus;
    // Paragraphs before the option list come before it in the man page, those after it after.
    std::size_t paragraphsBeforeOptions = 0;

    std::string paragraph;
    bool inExitStatus = false;
    std::size_t descriptionColumn = 0;
    const auto endParagraph = [&] {
        if (inExitStatus)
            exitStatus = paragraph;
        else if (!paragraph.empty())
            paragraphs.push_back(paragraph);
        paragraph.clear();
        inExitStatus = false;
    };

    std::string line;
    while (std::getline(std::cin, line)) {
        const std::string text = trimmed(line);
        const std::size_t indent = indentOf(line);
        if (text.empty()) {
            endParagraph();
        } else if (text.starts_with("Usage: ")) {
            synopsis.push_back(trimmed(text.substr(7)));
        } else if (indent > 0 && text.starts_with(program + " ") && !synopsis.empty() && options.empty()) {
            synopsis.push_back(text);
        } else if (indent > 0 && text.front() == '-') {
            endParagraph();
            if (options.empty())
                paragraphsBeforeOptions = paragraphs.size();
            Option option;
            const auto gap = text.find("  ");
            std::string head = text.substr(0, gap);
            option.description = gap == std::string::npos ? std::string() : trimmed(text.substr(gap));
            const auto blank = head.find(' ');
            option.name = head.substr(0, blank);
            if (blank != std::string::npos)
                option.argument = head.substr(blank + 1);
            // An option too long for the description column has its description on the lines
            // below, indented deeper than the option.
            descriptionColumn = gap == std::string::npos ? indent + 1 : line.find_first_not_of(' ', indent + gap);
            options.push_back(option);
        } else if (!options.empty() && paragraph.empty() && indent >= descriptionColumn && descriptionColumn > 0) {
            std::string& description = options.back().description;
            description += description.empty() ? text : " " + text;
        } else if (text.starts_with("Exit status:")) {
            endParagraph();
            inExitStatus = true;
            paragraph = trimmed(text.substr(12));
        } else {
            if (paragraph.empty())
                descriptionColumn = 0;
            paragraph += paragraph.empty() ? text : " " + text;
        }
    }
    endParagraph();
    if (options.empty())
        paragraphsBeforeOptions = paragraphs.size();

    if (part == "synopsis") {
        std::cout << ".SH SYNOPSIS\n";
        printSynopsis(synopsis);
        return std::cout ? 0 : 1;
    }
    std::cout << ".SH OPTIONS\n";
    for (std::size_t i = 0; i < paragraphsBeforeOptions; ++i)
        std::cout << ".PP\n" << roff(paragraphs[i]) << "\n";
    for (const Option& option : options) {
        std::cout << ".TP\n";
        if (option.argument.empty())
            std::cout << ".B " << roff(option.name) << "\n";
        else
            std::cout << ".BI \"" << roff(option.name) << " \" \"" << roff(option.argument) << "\"\n";
        std::cout << roff(option.description) << "\n";
    }
    for (std::size_t i = paragraphsBeforeOptions; i < paragraphs.size(); ++i)
        std::cout << ".PP\n" << roff(paragraphs[i]) << "\n";
    if (!exitStatus.empty()) {
        // "0 every file handled, 1 some file failed, ..." becomes one item per status.
        std::cout << ".SH EXIT STATUS\n";
        std::string rest = exitStatus;
        if (!rest.empty() && rest.back() == '.')
            rest.pop_back();
        while (!rest.empty()) {
            if (!std::isdigit(static_cast<unsigned char>(rest.front()))) {
                std::cout << ".PP\n" << roff(rest) << "\n";
                break;
            }
            std::size_t next = rest.find(", ");
            while (next != std::string::npos &&
                   !(next + 3 < rest.size() && std::isdigit(static_cast<unsigned char>(rest[next + 2])) &&
                     rest[next + 3] == ' '))
                next = rest.find(", ", next + 1);
            const std::string item = rest.substr(0, next);
            const auto blank = item.find(' ');
            std::cout << ".TP\n.B " << roff(item.substr(0, blank)) << "\n"
                      << roff(blank == std::string::npos ? std::string() : item.substr(blank + 1)) << "\n";
            rest = next == std::string::npos ? std::string() : rest.substr(next + 2);
        }
    }
    return std::cout ? 0 : 1;
}
