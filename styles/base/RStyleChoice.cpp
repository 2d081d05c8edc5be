#include "styles/base/RStyleChoice.h"

#include "foundation/RException.h"
#include "foundation/RTranslate.h"
#include "io/RFile.h"
#include "io/RStdFileStream.h"
#include "styles/base/RBaseStyle.h"

namespace
{
const char* const kFolderName = "RTexturedStyles";
const char* const kExtension = "rrf";
const char* const kDefaultChoice = "Default";
}  // namespace

RStringList RStyleChoice::ListDefinitions(const RString& folder)
{
  RStringList list;
  if (!RFile::DirectoryExists(folder))
    return list;
  RFileFilterList filters;
  auto* filter = new RFileFilter;
  filter->extensions.Add(RString(kExtension));
  filters.Add(filter);
  RFile::GetFileList(false, true, folder, folder, false, list, &filters, nullptr);
  return list;
}

namespace
{
// The listed file whose name without extension is name (A-Z case ignored); -1 when none.
int32_t FindDefinition(const RStringList& files, const RString& name)
{
  for (int32_t i = 0; i < files.GetCount(); ++i)
    if (RString::CompareNoCase(RemoveExtension(ExtractFileName(files[i])), name) == 0)
      return i;
  return -1;
}
}  // namespace

RString RStyleChoice::TexturedStylesFolder(const RString& userDataFolder, const RString& commonDataFolder)
{
  if (!userDataFolder.IsEmpty())
  {
    const RString user = CombinePath(userDataFolder, RString(kFolderName));
    if (ListDefinitions(user).GetCount() > 0)
      return user;
  }
  return CombinePath(commonDataFolder, RString(kFolderName));
}

RString RStyleChoice::TexturedStylesFolder()
{
  return TexturedStylesFolder(RFile::GetSystemPath(RFile::kUserData), RFile::GetSystemPath(RFile::kData));
}

RString RStyleChoice::ChooseDefinition(const RString& folder, RString& choice)
{
  if (choice.IsEmpty())
    choice = RString(kDefaultChoice);
  const RStringList files = ListDefinitions(folder);
  int32_t index = FindDefinition(files, choice);
  if (index < 0)
  {
    choice = RString(kDefaultChoice);
    index = FindDefinition(files, choice);
  }
  if (index < 0)
  {
    if (files.GetCount() == 0)
      throw RException(Translate(RString("No styles are available. Please reinstall the software.")));
    index = 0;
  }
  const RString name = ExtractFileName(files[index]);
  choice = RemoveExtension(name);
  return CombinePath(folder, name);
}

void RStyleChoice::LoadChosenDefinition(RBaseStyle& style, RXmlItem& configuration, const RString& folder,
                                        RString& choice)
{
  const RString path = ChooseDefinition(folder, choice);
  RStdFileStream file(path, RStdFileStream::kRead);
  style.LoadDefinition(file);
  // The base form: a derived style's own LoadConfiguration may call this loader.
  style.RBaseStyle::LoadConfiguration(configuration);
  file.Close();
}
