#pragma once

#include <QObject>
#include <functional>
#include <memory>
#include <vector>

// Several Qt Test classes share one executable per area. Each registers itself with
// MOJIAN_TEST(ClassName) at the end of its .cpp; the shared main runs them all.
namespace TestRegistry {
using Factory = std::function<std::unique_ptr<QObject>()>;
std::vector<std::pair<const char*, Factory>>& tests();
inline bool add(const char* name, Factory f)
{
    tests().emplace_back(name, std::move(f));
    return true;
}
} // namespace TestRegistry

#define MOJIAN_TEST(Class)                                                                                   \
    static const bool mojianTestRegistered_##Class =                                                         \
        TestRegistry::add(#Class, [] { return std::unique_ptr<QObject>(new Class); });
