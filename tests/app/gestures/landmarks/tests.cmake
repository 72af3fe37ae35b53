# The real hand models, which the build fetches into share/ambrel/hand-models.
add_dependencies(${exe} hand_models)
