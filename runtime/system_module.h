// The system module's code records and descriptors.
#pragma once

namespace tirel {

void define_system_codes();
void define_system_descriptors();

}  // namespace tirel
