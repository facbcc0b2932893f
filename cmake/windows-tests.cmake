# The Windows test programs (GoogleTest under Wine).
