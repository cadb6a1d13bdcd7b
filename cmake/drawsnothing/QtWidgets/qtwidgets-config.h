#error "The station's rules draw nothing: no widget, painting or printing header in src/rules/."
