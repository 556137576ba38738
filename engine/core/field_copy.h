#pragma once
// Copies a component's data through its field list, so a field added to the
// list is copied with no further code. Members outside the list (run-time
// state) and listed fields marked `notCopied` keep the target's own values.
namespace cb {

class Component;

// `to` is a component of the same type as `from`.
void copyFields(Component& from, Component& to);

}  // namespace cb
