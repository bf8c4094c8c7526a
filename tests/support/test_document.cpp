/*
 * Holds the tests' one document in a function-local static built on first use; replacing it ends
 * references taken from Doc earlier.
 */
#include "test_document.h"

#include <memory>

namespace tessel::test {

namespace {
std::unique_ptr<TDocument>& Current() {
    static std::unique_ptr<TDocument> Document = std::make_unique<TDocument>();
    return Document;
}
} // namespace

TDocument& Doc() {
    return *Current();
}

void NewTestDocument() {
    Current() = std::make_unique<TDocument>();
}

} // namespace tessel::test
