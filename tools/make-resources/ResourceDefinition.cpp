/*
 * Reads a line-based definition file into Resource records whose data is already in its binary
 * form. ParseDefinition runs one Parser, which loads all the lines and then dispatches each on its
 * first word. Key lines fill a character-to-palette-index map that later icons draw on, so a key
 * must precede the icons using it. The current line index is shared state: an icon moves it past
 * its own rows, and error messages take their line number from it. The first error ends the parse.
 */
#include "ResourceDefinition.h"

#include <cctype>
#include <charconv>
#include <fstream>
#include <map>

#include "SystemPalette.h"
#include "storage/ResourceFormat.h"

namespace pellorin::resources {
namespace {

// A version record: five uint32, then two NUL-terminated, zero-filled descriptions.
constexpr size_t kVersionFields = 7;
constexpr size_t kShortDescriptionSize = 64;
constexpr size_t kLongDescriptionSize = 256;

using Tokens = std::vector<std::string>;

// Goes through StoreLE32 so that the data has the same byte order whatever machine runs the
// generator.
void AppendLE32(std::vector<uint8>* data, uint32 value)
{
    uint8 bytes[4];
    StoreLE32(bytes, value);
    data->insert(data->end(), bytes, bytes + 4);
}

// Serves one file. A parse method that returns false has already put its message in fError through
// Fail, and Run copies that out to the caller.
class Parser {
public:
    explicit Parser(const char* path) : fPath(path) {}

    bool Run(std::vector<Resource>* resources, std::string* error);

private:
    bool Fail(const std::string& reason);
    bool CheckUnique(const Resource& resource, const std::vector<Resource>& earlier);
    bool Tokenize(const std::string& line, Tokens* tokens);
    bool Number(const std::string& token, int64 min, int64 max, int64* value);
    bool ParseKey(const Tokens& tokens);
    bool ParseResource(const Tokens& tokens, Resource* resource);
    bool ParseVersion(const Tokens& tokens, std::vector<uint8>* data);
    bool ParseIconRows(Resource* resource);

    const char* fPath;
    std::vector<std::string> fLines;
    size_t fLine = 0;   // index of the line being read
    // Palette index for each pixel character defined so far.
    std::map<char, uint8> fKeys;
    std::string fError;
};

// Resources are appended as they are parsed, so after a failure *resources still holds those that
// came before the bad line.
bool Parser::Run(std::vector<Resource>* resources, std::string* error)
{
    std::ifstream file(fPath);
    if (!file) {
        *error = std::string(fPath) + ": cannot be read";
        return false;
    }
    // The lines are all held in memory because ParseIconRows steps through fLines by itself.
    for (std::string line; std::getline(file, line);)
        fLines.push_back(line);

    // After an icon, fLine rests on its last row, so this increment lands on the line that follows
    // the picture.
    for (; fLine < fLines.size(); fLine++) {
        Tokens tokens;
        if (!Tokenize(fLines[fLine], &tokens)) {
            *error = fError;
            return false;
        }
        if (tokens.empty())
            continue;
        bool ok;
        if (tokens[0] == "key") {
            ok = ParseKey(tokens);
        } else {
            Resource resource;
            // The order matters: CheckUnique compares the type, id and name that ParseResource has
            // just filled in.
            ok = ParseResource(tokens, &resource) && CheckUnique(resource, *resources);
            if (ok)
                resources->push_back(std::move(resource));
        }
        if (!ok) {
            *error = fError;
            return false;
        }
    }
    return true;
}

bool Parser::Fail(const std::string& reason)
{
    fError = std::string(fPath) + ":" + std::to_string(fLine + 1) + ": " + reason;
    return false;
}

// The reader takes the first match, so a second resource of one type and id, or of one
// name, would never be seen.
bool Parser::CheckUnique(const Resource& resource, const std::vector<Resource>& earlier)
{
    for (const Resource& other : earlier) {
        if ((other.type == resource.type && other.id == resource.id) || other.name == resource.name)
            return Fail("a resource of this type and id, or of this name, is defined already");
    }
    return true;
}

// Words split at blanks; "quoted text" is one word and may be empty; # starts a comment.
bool Parser::Tokenize(const std::string& line, Tokens* tokens)
{
    size_t i = 0;
    while (i < line.size()) {
        if (std::isspace(uchar(line[i]))) {
            i++;
        } else if (line[i] == '#') {
            // Reached only where a word would start: a # inside a word, as in a#b, belongs to that
            // word, and a quoted "#" is an ordinary word.
            break;
        } else if (line[i] == '"') {
            // There is no escape character, so quoted text cannot contain a quote, and it has to
            // close on its own line.
            const size_t end = line.find('"', i + 1);
            if (end == std::string::npos)
                return Fail("unterminated quoted text");
            tokens->push_back(line.substr(i + 1, end - i - 1));
            i = end + 1;
        } else {
            const size_t start = i;
            while (i < line.size() && !std::isspace(uchar(line[i])))
                i++;
            tokens->push_back(line.substr(start, i - start));
        }
    }
    return true;
}

// Accepts a token only if all of it is a decimal integer within min to max, both included. *value
// is meaningful only when this returns true.
bool Parser::Number(const std::string& token, int64 min, int64 max, int64* value)
{
    const char* end = token.data() + token.size();
    const auto [rest, status] = std::from_chars(token.data(), end, *value);
    // The status is tested first because from_chars leaves *value unset when it fails. The rest !=
    // end test refuses trailing characters: "12x" stops at the x.
    if (status != std::errc() || rest != end || *value < min || *value > max)
        return Fail("'" + token + "' is not a number from " + std::to_string(min) + " to " + std::to_string(max));
    return true;
}

// key CHAR cube R G B | key CHAR grey K
bool Parser::ParseKey(const Tokens& tokens)
{
    // A blank cannot be a key, not even a quoted one: ParseIconRows strips trailing blanks, which
    // would shorten rows ending in that pixel.
    if (tokens.size() < 3 || tokens[1].size() != 1 || std::isspace(uchar(tokens[1][0])))
        return Fail("expected: key CHAR cube R G B, or key CHAR grey K");
    int64 r, g, b, k;
    uint8 index;
    if (tokens[2] == "cube" && tokens.size() == 6) {
        const int64 top = kPaletteCubeLevels - 1;
        if (!Number(tokens[3], 0, top, &r) || !Number(tokens[4], 0, top, &g) || !Number(tokens[5], 0, top, &b))
            return false;
        // The range checks above keep the index inside the cube: cube 5 0 2 gives 5 * 36 + 0 * 6 +
        // 2 = 182.
        index = PaletteCubeIndex(int(r), int(g), int(b));
    } else if (tokens[2] == "grey" && tokens.size() == 4) {
        if (!Number(tokens[3], 0, kPaletteGreys - 1, &k))
            return false;
        index = PaletteGreyIndex(int(k));
    } else {
        return Fail("expected: key CHAR cube R G B, or key CHAR grey K");
    }
    // emplace leaves an existing entry alone and reports false, so a second definition is an error
    // and never recolours later icons.
    if (!fKeys.emplace(tokens[1][0], index).second)
        return Fail("the key '" + tokens[1] + "' is defined already");
    return true;
}

// KIND TYPE ID NAME ARGUMENTS...
bool Parser::ParseResource(const Tokens& tokens, Resource* resource)
{
    const std::string& kind = tokens[0];
    if (kind != "string" && kind != "uint32" && kind != "version" && kind != "icon")
        return Fail("unknown directive '" + kind + "'");
    // Every kind needs at least five words, which makes tokens[1] to tokens[4] valid below and
    // keeps the subtraction in ParseVersion from wrapping.
    if (tokens.size() < 5)
        return Fail("expected: " + kind + " TYPE ID NAME ...");
    const std::string& type = tokens[1];
    if (type.size() != 4)
        return Fail("a type is four characters");
    resource->type = FourCC({type[0], type[1], type[2], type[3], '\0'});
    int64 id;
    if (!Number(tokens[2], INT32_MIN, INT32_MAX, &id))
        return false;
    resource->id = int32(id);
    resource->name = tokens[3];

    std::vector<uint8>& data = resource->data;
    int64 value;
    if (kind == "string") {
        if (tokens.size() != 5)
            return Fail("expected: string TYPE ID NAME TEXT");
        data.assign(tokens[4].begin(), tokens[4].end());
        // The terminating NUL is part of the data, so an empty text still yields one byte.
        data.push_back(0);
    } else if (kind == "uint32") {
        if (tokens.size() != 5)
            return Fail("expected: uint32 TYPE ID NAME VALUE");
        if (!Number(tokens[4], 0, UINT32_MAX, &value))
            return false;
        AppendLE32(&data, uint32(value));
    } else if (kind == "version") {
        return ParseVersion(tokens, &data);
    } else {
        if (tokens.size() != 5)
            return Fail("expected: icon TYPE ID NAME SIZE");
        if (!Number(tokens[4], 1, 256, &value))
            return false;
        // Set before the call, since ParseIconRows takes the number and the length of its rows
        // from it.
        resource->iconSize = int32(value);
        return ParseIconRows(resource);
    }
    return true;
}

// version TYPE ID NAME, then one or more records: MAJOR MIDDLE MINOR VARIETY INTERNAL SHORT LONG
bool Parser::ParseVersion(const Tokens& tokens, std::vector<uint8>* data)
{
    // At least 1, as ParseResource has required five words, so a version without records fails the
    // test below. Two records make 18 words: 4 + 2 * 7.
    const size_t fields = tokens.size() - 4;
    if (fields % kVersionFields != 0)
        return Fail("a version record is MAJOR MIDDLE MINOR VARIETY INTERNAL SHORT LONG");
    for (size_t record = 4; record < tokens.size(); record += kVersionFields) {
        for (size_t i = 0; i < 5; i++) {
            int64 number;
            if (!Number(tokens[record + i], 0, UINT32_MAX, &number))
                return false;
            AppendLE32(data, uint32(number));
        }
        const std::pair<const std::string&, size_t> texts[] = {
            {tokens[record + 5], kShortDescriptionSize}, {tokens[record + 6], kLongDescriptionSize}};
        for (const auto& [text, fieldSize] : texts) {
            // A text as long as its field is refused too, to leave room for the NUL: the short
            // description holds at most 63 bytes.
            if (text.size() >= fieldSize)
                return Fail(
                    "'" + text + "' does not fit its field of " + std::to_string(fieldSize) + " bytes with its NUL");
            data->insert(data->end(), text.begin(), text.end());
            // Pads the field to its fixed size, which also supplies the NUL. Each record thus
            // takes 20 + 64 + 256 = 340 bytes.
            data->insert(data->end(), fieldSize - text.size(), 0);
        }
    }
    return true;
}

// SIZE rows of SIZE key characters follow the icon line; trailing blanks are ignored.
bool Parser::ParseIconRows(Resource* resource)
{
    const size_t size = size_t(resource->iconSize);
    for (size_t row = 0; row < size; row++) {
        // Steps before reading, because fLine is still on the icon line at the first row.
        if (++fLine >= fLines.size())
            return Fail("the icon ends before its " + std::to_string(size) + " rows");
        // Rows are taken raw, without Tokenize, so # and quotes can serve as pixels and a blank
        // line counts as a row of length 0.
        std::string line = fLines[fLine];
        while (!line.empty() && std::isspace(uchar(line.back())))
            line.pop_back();
        if (line.size() != size)
            return Fail("an icon row of " + std::to_string(size) + " pixels has " + std::to_string(line.size()));
        for (char pixel : line) {
            const auto key = fKeys.find(pixel);
            if (key == fKeys.end())
                return Fail(std::string("no key for '") + pixel + "'");
            // Rows are appended top to bottom without padding, so pixel (x, y) ends up at data[y *
            // size + x].
            resource->data.push_back(key->second);
        }
    }
    return true;
}

}   // namespace

// A new Parser for each call means that keys do not carry over from one definition file to
// another.
bool ParseDefinition(const char* path, std::vector<Resource>* resources, std::string* error)
{
    return Parser(path).Run(resources, error);
}

}   // namespace pellorin::resources
