// Found in place of a widget, painting or printing header by the floors that draw nothing,
// and by the test programs and support of those floors, it stops their build with the
// floor's own message.
#if defined(TARVIK_DRAWING_FREE_TESTS)
#error "The rules' tests draw nothing: no widget, painting or printing header in their program or its support."
#elif defined(TARVIK_SESSION_FLOOR)
#error "The session draws nothing: no widget, painting or printing header in src/session/."
#elif defined(TARVIK_GROUND_FLOOR)
#error "The ground floor draws nothing: no widget, painting or printing header in src/kernel/."
#else
#error "The station's rules draw nothing: no widget, painting or printing header in src/rules/."
#endif
