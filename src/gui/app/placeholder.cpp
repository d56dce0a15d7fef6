// The gui layer; its code arrives with its own issues.
namespace qmx { [[maybe_unused]] static const int gui_layer = 0; }
