#pragma once
// The error raised by the workbook engine and the fillers. what() is a
// Romanian message meant for the user.
#include <stdexcept>
#include <string>

namespace qor::xls {

struct XlsError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

}  // namespace qor::xls
