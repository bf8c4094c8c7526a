/*
 * Turns the role of each table column into the choice of series an import makes. Roles come either
 * from the column names, through DetectColumnRoles, or from a typed list, through
 * ParseColumnRoles, and ApplyColumnRoles writes them into a TableImportChoice. These functions
 * walk the columns from left to right with a RoleTracker, which holds the current Y and the errors
 * it has taken, so the same rules decide where an error lands. The order of the columns therefore
 * matters: an error belongs to the nearest Y on its left, or to the shared X when no Y has come
 * yet.
 */
#include "table_roles.h"

#include <algorithm>
#include <array>

namespace tessel {

namespace {

// The place of an error role among RoleTracker's columns.
int ErrorIndex(ColumnRole Role) {
    // Relies on the six error roles standing together in ColumnRole, Y before X and each as
    // symmetric, lower, upper: XErrorLow gives 6 - 2 = 4. X would give -2 and Skip 6, both outside
    // Columns_, so IsErrorRole has to be asked first.
    return int(Role) - int(ColumnRole::YError);
}

bool IsErrorRole(ColumnRole Role) {
    return Role != ColumnRole::X && Role != ColumnRole::Y && Role != ColumnRole::Skip;
}

bool IsXErrorRole(ColumnRole Role) {
    return Role == ColumnRole::XError || Role == ColumnRole::XErrorLow ||
           Role == ColumnRole::XErrorHigh;
}

// The other error indexes of the same axis that an error of index I cannot
// go with: the symmetric error (0 or 3) against the lower and upper (1, 2
// or 4, 5).
std::array<int, 2> Rivals(int I) {
    const int Axis = I < 3 ? 0 : 3;
    if (I == Axis) return {Axis + 1, Axis + 2};
    // A lower or upper error has one rival, the symmetric one, given twice to fill the array: 4
    // gives {3, 3}. Lower and upper do not exclude each other.
    return {Axis, Axis};
}

} // namespace

std::optional<ColumnKind> ErrorKindOfRole(ColumnRole Role) {
    switch (Role) {
    case ColumnRole::YError:
        return ColumnKind::YError;
    case ColumnRole::YErrorLow:
        return ColumnKind::YErrorLow;
    case ColumnRole::YErrorHigh:
        return ColumnKind::YErrorHigh;
    case ColumnRole::XError:
        return ColumnKind::XError;
    case ColumnRole::XErrorLow:
        return ColumnKind::XErrorLow;
    case ColumnRole::XErrorHigh:
        return ColumnKind::XErrorHigh;
    case ColumnRole::X:
    case ColumnRole::Y:
    case ColumnRole::Skip:
        break;
    }
    return std::nullopt;
}

// ParseColumnRoles lowers its input and compares it with these tokens, so they must stay in lower
// case and differ from one another.
std::string_view RoleToken(ColumnRole Role) {
    switch (Role) {
    case ColumnRole::X:
        return "x";
    case ColumnRole::Y:
        return "y";
    case ColumnRole::YError:
        return "dy";
    case ColumnRole::YErrorLow:
        return "dy-";
    case ColumnRole::YErrorHigh:
        return "dy+";
    case ColumnRole::XError:
        return "dx";
    case ColumnRole::XErrorLow:
        return "dx-";
    case ColumnRole::XErrorHigh:
        return "dx+";
    case ColumnRole::Skip:
        break;
    }
    return "skip";
}

std::string_view RoleCaption(ColumnRole Role) {
    switch (Role) {
    case ColumnRole::X:
        return "X";
    case ColumnRole::Y:
        return "Y";
    case ColumnRole::YError:
        return "Y error";
    case ColumnRole::YErrorLow:
        return "Y lower error";
    case ColumnRole::YErrorHigh:
        return "Y upper error";
    case ColumnRole::XError:
        return "X error";
    case ColumnRole::XErrorLow:
        return "X lower error";
    case ColumnRole::XErrorHigh:
        return "X upper error";
    case ColumnRole::Skip:
        break;
    }
    return "Skip";
}

RoleUse RoleTracker::Check(ColumnRole Role) const {
    if (!IsErrorRole(Role)) return RoleUse::Used;
    // An X error passes here without a Y, because it then belongs to the shared X.
    if (CurrentY_ < 0 && !IsXErrorRole(Role)) return RoleUse::NoYBefore;
    const int I = ErrorIndex(Role);
    if (Columns_[I] >= 0) return RoleUse::Repeated;
    for (const int R : Rivals(I))
        if (Columns_[R] >= 0) return RoleUse::Mixed;
    return RoleUse::Used;
}

// Makes the same tests in the same order as Check, so whenever Check says Repeated or Mixed this
// gives the column that caused it, and otherwise -1.
int RoleTracker::ClashingColumn(ColumnRole Role) const {
    if (!IsErrorRole(Role) || (CurrentY_ < 0 && !IsXErrorRole(Role))) return -1;
    const int I = ErrorIndex(Role);
    if (Columns_[I] >= 0) return Columns_[I];
    for (const int R : Rivals(I))
        if (Columns_[R] >= 0) return Columns_[R];
    return -1;
}

RoleUse RoleTracker::Add(ColumnRole Role, int Column) {
    if (Role == ColumnRole::Y) {
        CurrentY_ = Column;
        // A new Y starts with free places. This also forgets the shared X errors, so in x, dx, y,
        // dx the second dx is the Y's own and no repetition.
        std::fill(std::begin(Columns_), std::end(Columns_), -1);
        return RoleUse::Used;
    }
    const RoleUse Use = Check(Role);
    // Only a role that fits is stored; a refused one leaves the earlier column in place. X and
    // Skip change nothing, so in y, skip, dy the error still reaches the Y.
    if (Use == RoleUse::Used && IsErrorRole(Role)) Columns_[ErrorIndex(Role)] = Column;
    return Use;
}

std::vector<RoleUse> RoleUses(const std::vector<ColumnRole>& Roles) {
    std::vector<RoleUse> Uses;
    Uses.reserve(Roles.size());
    RoleTracker Tracker;
    for (std::size_t Col = 0; Col < Roles.size(); ++Col)
        Uses.push_back(Tracker.Add(Roles[Col], int(Col)));
    return Uses;
}

namespace {

char Lower(char C) {
    // Changes ASCII letters only and keeps the length, so the bytes of UTF-8 characters pass
    // through untouched.
    return C >= 'A' && C <= 'Z' ? char(C - 'A' + 'a') : C;
}

// Letters, digits and the bytes of characters beyond ASCII make words.
bool IsWordByte(char C) {
    // Plain char may be signed, which would make bytes from 0x80 up negative and fail the last
    // test. Capitals are not accepted here, so the text must be lowered first.
    const auto U = static_cast<unsigned char>(C);
    return (U >= 'a' && U <= 'z') || (U >= '0' && U <= '9') || U >= 0x80;
}

struct Token {
    std::string Word;
    std::size_t Next = 0; // the place in the text right after it
};

std::vector<Token> Tokens(std::string_view Text) {
    std::vector<Token> Out;
    for (std::size_t I = 0; I < Text.size();) {
        if (IsWordByte(Text[I])) {
            std::size_t End = I;
            while (End < Text.size() && IsWordByte(Text[End]))
                ++End;
            Out.push_back({std::string(Text.substr(I, End - I)), End});
            I = End;
            continue;
        }
        ++I;
    }
    return Out;
}

std::string Lowered(std::string_view Text) {
    std::string Out(Text);
    std::transform(Out.begin(), Out.end(), Out.begin(), Lower);
    return Out;
}

std::vector<std::string> WordsOf(std::string_view Name) {
    std::vector<std::string> Words;
    // Each Token owns a copy of its word, so the lowered text may be gone by the time the loop
    // runs.
    for (Token& T : Tokens(Lowered(Name)))
        Words.push_back(std::move(T.Word));
    return Words;
}

// Replaces every From in Text by a blank; whether there was one.
bool Blank(std::string& Text, std::string_view From) {
    bool Found = false;
    for (std::size_t At = Text.find(From); At != std::string::npos; At = Text.find(From, At)) {
        // The blank keeps the words on either side apart. The search goes on from the same place,
        // so From must be neither empty nor a blank itself, or the loop would not end.
        Text.replace(At, From.size(), " ");
        Found = true;
    }
    return Found;
}

constexpr std::string_view ErrorWords[] = {
    "err", "error", "errors", "sigma", "unc", "uncert", "uncertainty",
    "std", "stdev", "stddev", "sdev",  "sd",  "esd",    "deviation",
};
// Words that say no more of an error than the error word beside them
// ("Std. Dev.", "standard deviation of y").
constexpr std::string_view FillerWords[] = {"standard", "dev", "of", "the"};
// The words that also name their axis when an x or y is joined to them.
constexpr std::string_view JoinedErrorWords[] = {"err", "error", "sigma", "unc", "std", "sd"};

bool IsErrorWord(std::string_view W) {
    return std::find(std::begin(ErrorWords), std::end(ErrorWords), W) != std::end(ErrorWords);
}

enum class Axis { Unknown, Y, X };
enum class Side { Both, Lower, Upper };

// An error word with x or y joined to it on either side ("yerr", "sigmax")
// or a d before the axis letter or the column's one-word name ("dy",
// "dtemp"): its axis.
Axis JoinedAxis(std::string_view W, const std::vector<std::string>& YWords,
                const std::vector<std::string>& XWords) {
    for (const std::string_view E : JoinedErrorWords) {
        // Exactly one letter may be joined: "xerr" is 3 + 1 long and matches "err", while "maxerr"
        // does not.
        if (W.size() != E.size() + 1) continue;
        for (const char A : {'x', 'y'})
            if ((W.front() == A && W.substr(1) == E) ||
                (W.back() == A && W.substr(0, E.size()) == E))
                return A == 'y' ? Axis::Y : Axis::X;
    }
    if (W.size() < 2 || W.front() != 'd') return Axis::Unknown;
    const std::string_view Rest = W.substr(1);
    // A column name counts only when it is a single word: "dtemp" fits a Y named "Temp" but not
    // one named "Temp C". Y is asked before X, so a name both columns share goes to Y.
    if (Rest == "y" || (YWords.size() == 1 && Rest == YWords[0])) return Axis::Y;
    if (Rest == "x" || (XWords.size() == 1 && Rest == XWords[0])) return Axis::X;
    return Axis::Unknown;
}

// Whether every word of Subject is a word of Name.
bool NamedBy(const std::vector<std::string>& Subject, const std::vector<std::string>& Name) {
    // Order does not matter, and Name may hold more words: "voltage" is named by "Voltage (V)",
    // but "voltage rms" is not. An empty Subject gives true, an empty Name only then.
    return std::all_of(Subject.begin(), Subject.end(), [&Name](const std::string& W) {
        return std::find(Name.begin(), Name.end(), W) != Name.end();
    });
}

ColumnRole RoleOf(Axis A, Side S) {
    if (A == Axis::X)
        return S == Side::Lower   ? ColumnRole::XErrorLow
               : S == Side::Upper ? ColumnRole::XErrorHigh
                                  : ColumnRole::XError;
    return S == Side::Lower   ? ColumnRole::YErrorLow
           : S == Side::Upper ? ColumnRole::YErrorHigh
                              : ColumnRole::YError;
}

} // namespace

// Strips the error marks, sorts the remaining words into error words, sides and Subject, and then
// looks for the axis. For "Temp err-" after a Y named "Temp", "err" ends at 8, where the "-" makes
// it a lower error; Subject is {temp}, which names the Y, so the result is YErrorLow.
std::optional<ColumnRole> ErrorRoleOfName(std::string_view Name, std::string_view YName,
                                          std::string_view XName) {
    std::string Text = Lowered(Name);
    // The two bytes of this sign count as word bytes, so left in place they would stick to the
    // word beside them.
    bool Marked = Blank(Text, "\xC2\xB1"); // ±
    // Blank stands first so that it runs even when Marked is already true. Otherwise the "+" left
    // in "err+/-" would be taken for an upper error.
    Marked = Blank(Text, "+/-") || Marked;
    // u(...) at the start of a word: the standard uncertainty of what it holds.
    for (std::size_t At = Text.find("u("); At != std::string::npos; At = Text.find("u(", At + 1))
        if (At == 0 || !IsWordByte(Text[At - 1])) {
            // "u(v)" becomes " v)", which leaves the word v for Subject. In "tau(s)" the u follows
            // a word byte, so that name stays as it is.
            Text.replace(At, 2, " ");
            Marked = true;
        }
    const std::vector<std::string> YWords = WordsOf(YName), XWords = WordsOf(XName);
    const std::vector<Token> List = Tokens(Text);
    Axis Named = Axis::Unknown;
    Side Which = Side::Both;
    std::vector<std::string> Subject;
    for (std::size_t I = 0; I < List.size(); ++I) {
        const std::string& W = List[I].Word;
        const Axis Joined = JoinedAxis(W, YWords, XWords);
        if (Joined != Axis::Unknown || IsErrorWord(W)) {
            Marked = true;
            // A later error word without an axis keeps the axis found before, as in "yerr sigma".
            if (Joined != Axis::Unknown) Named = Joined;
            // "dy-", "err+": a sign right after the word names the side.
            const std::size_t After = List[I].Next;
            if (After < Text.size() && (Text[After] == '-' || Text[After] == '+'))
                Which = Text[After] == '-' ? Side::Lower : Side::Upper;
        } else if (W == "lower" || W == "minus") {
            // A side word is enough to mark an error: a column called just "Lower" reads as the
            // lower error of its Y.
            Marked = true;
            Which = Side::Lower;
        } else if (W == "upper" || W == "plus") {
            Marked = true;
            Which = Side::Upper;
        } else if (std::find(std::begin(FillerWords), std::end(FillerWords), W) ==
                   std::end(FillerWords)) {
            // What is left says whose error it is. Filler words are dropped without marking
            // anything, so "Std. Dev." leaves Subject empty, while "Dev" alone is no error.
            Subject.push_back(W);
        }
    }
    // Without a mark, a column that merely repeats the name of the Y is not taken for its error.
    if (!Marked) return std::nullopt;
    // An axis joined to the error word outweighs the other words of the name.
    if (Named != Axis::Unknown) return RoleOf(Named, Which);
    const std::vector<std::string> JustY{"y"}, JustX{"x"};
    // Y is tried first, so a bare "sigma", or a word found in both names, gives a Y error.
    if (Subject.empty() || Subject == JustY || NamedBy(Subject, YWords))
        return RoleOf(Axis::Y, Which);
    if (Subject == JustX || NamedBy(Subject, XWords)) return RoleOf(Axis::X, Which);
    // An error of some other quantity, such as "err pressure" beside "Temp" and "Time", fits
    // neither axis.
    return std::nullopt;
}

// With XColumn 0 the names Time, dTime, V, dV give X, XError, Y, YError. With V, err, err after
// the X, the second err would repeat the first, so it stays a Y and later errors go to it.
std::vector<ColumnRole> DetectColumnRoles(const std::vector<std::string>& Names, int XColumn) {
    std::vector<ColumnRole> Roles(Names.size(), ColumnRole::Y);
    const std::string NoName;
    // NoName is a named string so that the reference stays valid when XColumn is -1 or beyond the
    // names.
    const std::string& XName =
        XColumn >= 0 && std::size_t(XColumn) < Names.size() ? Names[std::size_t(XColumn)] : NoName;
    RoleTracker Tracker;
    for (std::size_t Col = 0; Col < Names.size(); ++Col) {
        ColumnRole& Role = Roles[Col];
        if (int(Col) == XColumn) {
            Role = ColumnRole::X;
            continue;
        }
        const int Y = Tracker.CurrentY();
        if (Y >= 0) {
            const std::optional<ColumnRole> Error =
                ErrorRoleOfName(Names[Col], Names[std::size_t(Y)], XName);
            // An error its Y cannot take is read as a column of its own.
            if (Error && Tracker.Check(*Error) == RoleUse::Used) Role = *Error;
        } else if (XColumn >= 0) {
            // Before the first Y only an X error has a place: the shared X's.
            const std::optional<ColumnRole> Error = ErrorRoleOfName(Names[Col], "", XName);
            // With no Y name, a bare "err" reads as a Y error, which has no place yet, so that
            // column stays a Y.
            if (Error && IsXErrorRole(*Error) && Tracker.Check(*Error) == RoleUse::Used)
                Role = *Error;
        }
        // Comes after the role is settled, since adding a Y moves the place where the next errors
        // land.
        Tracker.Add(Role, int(Col));
    }
    return Roles;
}

// Format is left as it was. For x, dx, y, dy, y, dx this gives XColumn 0 and YColumns {2, 4}; the
// first Y gets column 3 and the shared column 1, the second only its own column 5.
void ApplyColumnRoles(const std::vector<ColumnRole>& Roles, TableImportChoice& Choice) {
    Choice.XColumn = 0;
    Choice.YColumns.clear();
    Choice.Errors.clear();
    const auto X = std::find(Roles.begin(), Roles.end(), ColumnRole::X);
    // Without an X role XColumn stays 0, and of several X roles the first counts.
    if (X != Roles.end()) Choice.XColumn = int(X - Roles.begin());
    RoleTracker Tracker;
    // X errors met before the first Y wait here, since there is no list in Errors to take them.
    std::vector<TableErrorColumn> Shared;
    for (std::size_t Col = 0; Col < Roles.size(); ++Col) {
        const ColumnRole Role = Roles[Col];
        // An error that finds no place is left out silently; ParseColumnRoles reports such a list
        // instead.
        if (Tracker.Add(Role, int(Col)) != RoleUse::Used) continue;
        if (Role == ColumnRole::Y) {
            Choice.YColumns.push_back(int(Col));
            // Each Y gets a list, even an empty one, because Errors is matched to YColumns by
            // position.
            Choice.Errors.emplace_back();
        } else if (const std::optional<ColumnKind> Kind = ErrorKindOfRole(Role)) {
            (Choice.Errors.empty() ? Shared : Choice.Errors.back()).push_back({int(Col), *Kind});
        }
    }
    // Done after the loop, because a Y's own X errors are all known only then. A single one, even
    // just a lower error, keeps out all the shared ones.
    for (std::vector<TableErrorColumn>& Own : Choice.Errors)
        if (std::none_of(Own.begin(), Own.end(),
                         [](const TableErrorColumn& E) { return IsXErrorColumn(E.Kind); }))
            Own.insert(Own.end(), Shared.begin(), Shared.end());
}

namespace {

std::string Numbered(ColumnRole Role, std::size_t Index) {
    return std::string(RoleToken(Role)) + " (role " + std::to_string(Index + 1) + ")";
}

} // namespace

// Stops at the first mistake. Roles may then hold only part of the list, so Error has to be looked
// at before Roles is used.
ParsedRoles ParseColumnRoles(std::string_view List) {
    ParsedRoles Parsed;
    std::vector<ColumnRole>& Roles = Parsed.Roles;
    for (std::size_t Start = 0;;) {
        const std::size_t Comma = List.find(',', Start);
        // An empty list or a comma at the end gives an empty token, which matches no role and is
        // reported.
        const std::string Token = Lowered(std::string(TrimmedField(
            List.substr(Start, Comma == std::string_view::npos ? Comma : Comma - Start))));
        const auto Role = std::find_if(std::begin(AllColumnRoles), std::end(AllColumnRoles),
                                       [&Token](ColumnRole R) { return RoleToken(R) == Token; });
        if (Role == std::end(AllColumnRoles)) {
            Parsed.Error = "\"" + Token + "\" is no role (x y dy dx dy- dy+ dx- dx+ skip)";
            return Parsed;
        }
        Roles.push_back(*Role);
        if (Comma == std::string_view::npos) break;
        Start = Comma + 1;
    }
    const auto Count = [&Roles](ColumnRole R) { return std::count(Roles.begin(), Roles.end(), R); };
    if (Count(ColumnRole::X) != 1) {
        Parsed.Error = Count(ColumnRole::X) == 0 ? "the roles name no x column"
                                                 : "the roles name more than one x column";
        return Parsed;
    }
    if (Count(ColumnRole::Y) == 0) {
        Parsed.Error = "the roles name no y column";
        return Parsed;
    }
    RoleTracker Tracker;
    for (std::size_t I = 0; I < Roles.size(); ++I) {
        // Clash is used as an index only for Repeated and Mixed, where a filled place was found,
        // so it is not -1 there.
        const int Clash = Tracker.ClashingColumn(Roles[I]);
        const int Y = Tracker.CurrentY();
        switch (Tracker.Add(Roles[I], int(I))) {
        case RoleUse::Used:
            // Goes on to the next role, while the breaks below leave only the switch and reach the
            // return after it.
            continue;
        case RoleUse::NoYBefore:
            Parsed.Error = Numbered(Roles[I], I) + " has no y before it";
            break;
        case RoleUse::Repeated:
        case RoleUse::Mixed:
            // For x,y,dy,dy- this says that dy (role 3) and dy- (role 4) both give errors of the y
            // of role 2.
            Parsed.Error = Numbered(Roles[std::size_t(Clash)], std::size_t(Clash)) + " and " +
                           Numbered(Roles[I], I) + " both give errors of " +
                           (Y < 0 ? std::string("the x every series shares")
                                  : "the y of role " + std::to_string(Y + 1));
            break;
        }
        return Parsed;
    }
    return Parsed;
}

} // namespace tessel
