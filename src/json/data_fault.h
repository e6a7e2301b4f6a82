// The failure of a JSON document that holds no EDM data, for every tool that reads one.
#pragma once

#include <stdexcept>

namespace DWFJson {

// A document that is no EDM data, with the message that says why ("NAME: what is wrong").
class DataFault : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace DWFJson
