#pragma once

#include "series_columns.h"
#include "table_file.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tessel {

// What a column of an imported table becomes: the X of every series, the Y
// of a new series, an error of the Y column before it, or nothing.
enum class ColumnRole : std::uint8_t {
    X,
    Y,
    YError,
    YErrorLow,
    YErrorHigh,
    XError,
    XErrorLow,
    XErrorHigh,
    Skip,
};

inline constexpr ColumnRole AllColumnRoles[] = {
    ColumnRole::X,         ColumnRole::Y,          ColumnRole::YError,
    ColumnRole::YErrorLow, ColumnRole::YErrorHigh, ColumnRole::XError,
    ColumnRole::XErrorLow, ColumnRole::XErrorHigh, ColumnRole::Skip,
};

// The series column an error role fills; nothing for X, Y and Skip.
std::optional<ColumnKind> ErrorKindOfRole(ColumnRole Role);

// The role's name on a command line: x y dy dy- dy+ dx dx- dx+ skip.
std::string_view RoleToken(ColumnRole Role);
// The role's name in the import dialog: "X", "Y", "Y error", "Y lower
// error", "Y upper error", "X error", "X lower error", "X upper error",
// "Skip".
std::string_view RoleCaption(ColumnRole Role);

// Whether an error role finds its place: the Y column before it takes one
// error of each kind, and on each axis either one error or a lower and an
// upper one. X errors before the first Y column (x, dx, y, dy) are those
// of the X every series shares: each series takes them unless it has X
// errors of its own.
enum class RoleUse : std::uint8_t {
    Used,
    NoYBefore, // a Y error with no Y column before it
    Repeated,  // its Y has an error of this kind already
    Mixed,     // its Y has errors of the other shape on this axis
};

// Goes through the roles of a table's columns in order, telling where each
// error role lands.
class RoleTracker {
public:
    // What adding Role would give, without adding it.
    RoleUse Check(ColumnRole Role) const;
    // Adds the role of the next column; what it gave.
    RoleUse Add(ColumnRole Role, int Column);
    // The column of the Y the errors go to now, -1 before the first Y
    // (where only the X errors every series shares go).
    int CurrentY() const { return CurrentY_; }
    // The earlier column of the current Y that Role would repeat or mix
    // with, -1 for none.
    int ClashingColumn(ColumnRole Role) const;

private:
    int CurrentY_ = -1;
    // The columns of the current Y's errors by kind, -1 for none; before
    // the first Y, those of the shared X errors.
    int Columns_[6] = {-1, -1, -1, -1, -1, -1};
};

// How each column's role lands (Used for X, Y and Skip).
std::vector<RoleUse> RoleUses(const std::vector<ColumnRole>& Roles);

// The error role a column name gives to the column after the Y column
// named YName (X named XName): one of dy, err, error, sigma, unc, u(...),
// ±, +/-, std, sd (and the like) with no other name or the Y column's, for
// its Y errors; with the X column's name or x, for its X errors; "lower",
// "minus", a "-" after the word or "dy-" for the lower error, "upper",
// "plus", "+" for the upper. Case is ignored. Nothing when the name reads
// as no error.
std::optional<ColumnRole> ErrorRoleOfName(std::string_view Name, std::string_view YName,
                                          std::string_view XName);

// The roles found from the column names: X for XColumn, an error role
// where a name reads as an error that the Y column before it can take, Y
// for the rest, as a table without such names was always read.
std::vector<ColumnRole> DetectColumnRoles(const std::vector<std::string>& Names, int XColumn);

// The series the roles make: X from the first X column, a series for each
// Y column in order, each with the error columns that land on it (and the
// shared X errors, when it has none of its own). Columns of no role are left
// out.
void ApplyColumnRoles(const std::vector<ColumnRole>& Roles, TableImportChoice& Choice);

// A list of roles as a command line gives it ("x,y,dy"): the roles, or
// what is wrong with it in Error (a role that is none, no x or two, no y,
// an error role that no y before it can take).
struct ParsedRoles {
    std::vector<ColumnRole> Roles;
    std::string Error;
};
ParsedRoles ParseColumnRoles(std::string_view List);

} // namespace tessel
