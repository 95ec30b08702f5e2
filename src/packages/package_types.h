#pragma once
// package_types.h: registers the stand-ins of the third-party packages.
namespace cm {

class Registry;
void register_package_types(Registry& registry);

}  // namespace cm
