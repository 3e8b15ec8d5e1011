/*
 * Keeps a single list of OpenGL functions and expands it twice: here into the pointer fields of a
 * table, and in the loader into the code that looks each one up by name. The backend reaches the
 * table through GL() and calls through its fields, as in GL().BindBuffer(...), while 1.1 functions
 * such as glClear are called directly. The pointers start out null and nothing tests them at the
 * call, so a load has to succeed, with a context current, before the first call through the table.
 */
#pragma once
// The OpenGL entry points beyond 1.1, loaded from the current context with
// SDL_GL_GetProcAddress. Include only inside the GL backend.
#include <SDL_opengl.h>

namespace gfx::gl {

// Each entry pairs a pointer type from the OpenGL headers with the function's name without its gl
// prefix. X is a macro that the user of the list supplies: with the loader's,
// X(PFNGLBINDBUFFERPROC, BindBuffer) looks up "glBindBuffer" and stores the result in the field
// BindBuffer. The prefix has to stay off, because the loader joins it on itself and glBindBuffer
// here would be looked up as "glglBindBuffer". A new entry becomes a requirement as well as a
// field, since one absent function makes the whole load fail. Each line but the last needs its
// closing backslash.
#define KELVO_GL_FUNCTIONS(X)                                           \
  X(PFNGLCLIPCONTROLPROC, ClipControl)                                  \
  X(PFNGLACTIVETEXTUREPROC, ActiveTexture)                              \
  X(PFNGLGENBUFFERSPROC, GenBuffers)                                    \
  X(PFNGLDELETEBUFFERSPROC, DeleteBuffers)                              \
  X(PFNGLBINDBUFFERPROC, BindBuffer)                                    \
  X(PFNGLBUFFERDATAPROC, BufferData)                                    \
  X(PFNGLBUFFERSUBDATAPROC, BufferSubData)                              \
  X(PFNGLBINDBUFFERBASEPROC, BindBufferBase)                            \
  X(PFNGLGENVERTEXARRAYSPROC, GenVertexArrays)                          \
  X(PFNGLDELETEVERTEXARRAYSPROC, DeleteVertexArrays)                    \
  X(PFNGLBINDVERTEXARRAYPROC, BindVertexArray)                          \
  X(PFNGLENABLEVERTEXATTRIBARRAYPROC, EnableVertexAttribArray)          \
  X(PFNGLDISABLEVERTEXATTRIBARRAYPROC, DisableVertexAttribArray)        \
  X(PFNGLVERTEXATTRIBFORMATPROC, VertexAttribFormat)                    \
  X(PFNGLVERTEXATTRIBBINDINGPROC, VertexAttribBinding)                  \
  X(PFNGLBINDVERTEXBUFFERPROC, BindVertexBuffer)                        \
  X(PFNGLVERTEXATTRIB4FPROC, VertexAttrib4f)                            \
  X(PFNGLVERTEXATTRIBPOINTERPROC, VertexAttribPointer)                  \
  X(PFNGLCREATESHADERPROC, CreateShader)                                \
  X(PFNGLSHADERSOURCEPROC, ShaderSource)                                \
  X(PFNGLCOMPILESHADERPROC, CompileShader)                              \
  X(PFNGLGETSHADERIVPROC, GetShaderiv)                                  \
  X(PFNGLGETSHADERINFOLOGPROC, GetShaderInfoLog)                        \
  X(PFNGLDELETESHADERPROC, DeleteShader)                                \
  X(PFNGLCREATEPROGRAMPROC, CreateProgram)                              \
  X(PFNGLATTACHSHADERPROC, AttachShader)                                \
  X(PFNGLDETACHSHADERPROC, DetachShader)                                \
  X(PFNGLLINKPROGRAMPROC, LinkProgram)                                  \
  X(PFNGLGETPROGRAMIVPROC, GetProgramiv)                                \
  X(PFNGLGETPROGRAMINFOLOGPROC, GetProgramInfoLog)                      \
  X(PFNGLDELETEPROGRAMPROC, DeleteProgram)                              \
  X(PFNGLUSEPROGRAMPROC, UseProgram)                                    \
  X(PFNGLGETUNIFORMLOCATIONPROC, GetUniformLocation)                    \
  X(PFNGLGETACTIVEATTRIBPROC, GetActiveAttrib)                          \
  X(PFNGLGETATTRIBLOCATIONPROC, GetAttribLocation)                      \
  X(PFNGLUNIFORM1IPROC, Uniform1i)                                      \
  X(PFNGLUNIFORM4FVPROC, Uniform4fv)                                    \
  X(PFNGLUNIFORM4IVPROC, Uniform4iv)                                    \
  X(PFNGLUNIFORM1IVPROC, Uniform1iv)                                    \
  X(PFNGLUNIFORM2FPROC, Uniform2f)                                      \
  X(PFNGLUNIFORM3FPROC, Uniform3f)                                      \
  X(PFNGLUNIFORMMATRIX4FVPROC, UniformMatrix4fv)                        \
  X(PFNGLGETUNIFORMBLOCKINDEXPROC, GetUniformBlockIndex)                \
  X(PFNGLUNIFORMBLOCKBINDINGPROC, UniformBlockBinding)                  \
  X(PFNGLGENFRAMEBUFFERSPROC, GenFramebuffers)                          \
  X(PFNGLDELETEFRAMEBUFFERSPROC, DeleteFramebuffers)                    \
  X(PFNGLBINDFRAMEBUFFERPROC, BindFramebuffer)                          \
  X(PFNGLFRAMEBUFFERTEXTURE2DPROC, FramebufferTexture2D)                \
  X(PFNGLFRAMEBUFFERRENDERBUFFERPROC, FramebufferRenderbuffer)          \
  X(PFNGLCHECKFRAMEBUFFERSTATUSPROC, CheckFramebufferStatus)            \
  X(PFNGLBLITFRAMEBUFFERPROC, BlitFramebuffer)                          \
  X(PFNGLGENRENDERBUFFERSPROC, GenRenderbuffers)                        \
  X(PFNGLDELETERENDERBUFFERSPROC, DeleteRenderbuffers)                  \
  X(PFNGLBINDRENDERBUFFERPROC, BindRenderbuffer)                        \
  X(PFNGLRENDERBUFFERSTORAGEPROC, RenderbufferStorage)                  \
  X(PFNGLTEXSTORAGE2DPROC, TexStorage2D)                                \
  X(PFNGLCLEARTEXIMAGEPROC, ClearTexImage)                              \
  X(PFNGLCLEARTEXSUBIMAGEPROC, ClearTexSubImage)                        \
  X(PFNGLCOPYIMAGESUBDATAPROC, CopyImageSubData)                        \
  X(PFNGLCOMPRESSEDTEXSUBIMAGE2DPROC, CompressedTexSubImage2D)          \
  X(PFNGLGENERATEMIPMAPPROC, GenerateMipmap)                            \
  X(PFNGLGENSAMPLERSPROC, GenSamplers)                                  \
  X(PFNGLDELETESAMPLERSPROC, DeleteSamplers)                            \
  X(PFNGLBINDSAMPLERPROC, BindSampler)                                  \
  X(PFNGLSAMPLERPARAMETERIPROC, SamplerParameteri)                      \
  X(PFNGLSAMPLERPARAMETERFPROC, SamplerParameterf)                      \
  X(PFNGLSAMPLERPARAMETERFVPROC, SamplerParameterfv)                    \
  X(PFNGLBLENDFUNCSEPARATEPROC, BlendFuncSeparate)                      \
  X(PFNGLBLENDEQUATIONSEPARATEPROC, BlendEquationSeparate)              \
  X(PFNGLBLENDCOLORPROC, BlendColor)                                    \
  X(PFNGLSTENCILFUNCSEPARATEPROC, StencilFuncSeparate)                  \
  X(PFNGLSTENCILOPSEPARATEPROC, StencilOpSeparate)                      \
  X(PFNGLSTENCILMASKSEPARATEPROC, StencilMaskSeparate)                  \
  X(PFNGLPROVOKINGVERTEXPROC, ProvokingVertex)                          \
  X(PFNGLDRAWELEMENTSBASEVERTEXPROC, DrawElementsBaseVertex)          \
  X(PFNGLMULTIDRAWELEMENTSBASEVERTEXPROC, MultiDrawElementsBaseVertex) \
  X(PFNGLBINDBUFFERRANGEPROC, BindBufferRange)                          \
  X(PFNGLBUFFERSTORAGEPROC, BufferStorage)                              \
  X(PFNGLMAPBUFFERRANGEPROC, MapBufferRange)                            \
  X(PFNGLFENCESYNCPROC, FenceSync)                                      \
  X(PFNGLCLIENTWAITSYNCPROC, ClientWaitSync)                            \
  X(PFNGLDELETESYNCPROC, DeleteSync)

// Load assigns the fields in list order, so after it returns false the table may be partly filled
// and is not ready for use. Its argument may be null when the caller does not want the name;
// otherwise it receives a string literal such as "glBufferStorage", which must not be freed, and
// it is left untouched on success. Loading again looks every entry up afresh and overwrites the
// old pointers.
struct Api {
// Turns an entry into a field: X(PFNGLFENCESYNCPROC, FenceSync) becomes a PFNGLFENCESYNCPROC named
// FenceSync. The null initialiser gives an entry that was not reached by a load a known value.
#define KELVO_GL_MEMBER(type, name) type name = nullptr;
  // The list's order is also the order of the fields in memory, so changing the list changes the
  // struct's layout for everything that includes this header.
  KELVO_GL_FUNCTIONS(KELVO_GL_MEMBER)
#undef KELVO_GL_MEMBER
  // Loads every entry point from the current context; false (with the
  // name of the first one missing) when one is absent.
  bool Load(const char** missing);
};

// The entry points of the current context (one context per process).
Api& GL();

}  // namespace gfx::gl
