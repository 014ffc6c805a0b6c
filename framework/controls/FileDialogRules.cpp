/*
 * Converts between the framework's forms and the common file dialog's: the '|'-separated filter
 * text becomes NUL-ended pairs. The option set becomes flag bits, and the flags the dialog returns
 * update two options. The dialog's answer buffer is split into full file names. None of it calls
 * the dialog itself.
 */
#include "framework/controls/FileDialogRules.h"

#include "framework/core/FileNames.h"

std::string FilterToNulPairs(std::string_view filter) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    // Looping while start <= size makes a trailing bar yield an empty last part: "a|" splits into
    // "a" and "".
    while (start <= filter.size()) {
        const std::size_t bar = filter.find('|', start);
        const std::size_t end = bar == std::string_view::npos ? filter.size() : bar;
        parts.push_back(filter.substr(start, end - start));
        if (bar == std::string_view::npos)
            break;
        start = bar + 1;
    }
    std::string out;
    // Parts are taken in pairs, and an odd last part is dropped. For "Text|*.txt|All", the parts
    // are Text, *.txt and All, and the result is "Text\0*.txt\0" plus the closing NUL.
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
        out.append(parts[i]).push_back('\0');
        out.append(parts[i + 1]).push_back('\0');
    }
    if (!out.empty())
        out.push_back('\0');
    return out;
}

namespace {

// OFN_* of each option in declaration order; 0 for ofOldStyleDialog, which removes OFN_EXPLORER.
constexpr std::uint32_t kFlags[] = {
    0x00000001, 0x00000002, 0x00000004, 0x00000008, 0x00000010, 0x00000100, 0x00000200, 0x00000400,
    0x00000800, 0x00001000, 0x00002000, 0x00004000, 0x00008000, 0x00010000, 0x00020000, 0x00040000,
    0,          0x00100000, 0x00400000, 0x00800000, 0x02000000, 0x10000000};
constexpr std::uint32_t kExplorer = 0x00080000;

} // namespace

std::uint32_t OpenOptionsToFlags(TOpenOptions options) noexcept {
    // kFlags is indexed by the option's enum value, so its entries must stay in the options'
    // declaration order. The ofOldStyleDialog entry adds nothing; that option only withholds
    // kExplorer.
    std::uint32_t flags = options.Contains(ofOldStyleDialog) ? 0 : kExplorer;
    for (int i = 0; i <= ofForceShowHidden; ++i)
        if (options.Contains(static_cast<TOpenOption>(i)))
            flags |= kFlags[i];
    return flags;
}

TOpenOptions OptionsAfterDialog(TOpenOptions options, std::uint32_t flags) noexcept {
    // Only these two options are rewritten from the returned flags; all other options pass through
    // unchanged.
    for (TOpenOption o : {ofReadOnly, ofExtensionDifferent}) {
        if ((flags & kFlags[o]) != 0)
            options.Include(o);
        else
            options.Exclude(o);
    }
    return options;
}

std::vector<std::string> SelectedFileNames(const char* buffer, std::size_t size,
                                           std::size_t fileOffset) {
    std::vector<std::string> names;
    // A fileOffset of 0 or past size means a single name.
    const bool multiple =
        buffer != nullptr && fileOffset > 0 && fileOffset <= size && buffer[fileOffset - 1] == '\0';
    std::size_t pos = 0;
    // Reading stops at an empty string (the end of a multiple list), at size, or after the first
    // name when the selection is single.
    while (buffer != nullptr && pos < size && buffer[pos] != '\0' && (multiple || names.empty())) {
        std::size_t end = pos;
        while (end < size && buffer[end] != '\0')
            ++end;
        names.emplace_back(buffer + pos, end - pos);
        pos = end + 1;
    }
    // For "C:\Dir\0a.txt\0b.txt\0\0" with fileOffset 7, the names are C:\Dir, a.txt and b.txt. The
    // folder, passed through IncludeTrailingPathDelimiter, is joined to each later name. A lone
    // name is returned as it is.
    if (names.size() <= 1)
        return names;
    const std::string folder = IncludeTrailingPathDelimiter(names.front());
    std::vector<std::string> full;
    for (std::size_t i = 1; i < names.size(); ++i)
        full.push_back(folder + names[i]);
    return full;
}
