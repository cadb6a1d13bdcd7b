// Found in place of a widget, painting or printing header by the floors that draw nothing,
// it stops their build with the floor's own message.
#if defined(TARVIK_GROUND_FLOOR)
#error "The ground floor draws nothing: no widget, painting or printing header in src/kernel/."
#else
#error "The station's rules draw nothing: no widget, painting or printing header in src/rules/."
#endif
