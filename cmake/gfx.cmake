# The drawing device: the OpenGL backend calls GL through SDL's context and
# entry-point loader (linked by the platform library already).
target_link_libraries(kelvo_platform PUBLIC OpenGL::GL)
