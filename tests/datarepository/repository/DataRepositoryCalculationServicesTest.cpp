#include "calculator/doubles/FakeCalculationServices.h"
#include "datarepository/doubles/FakeRepository.h"
#include "datarepository/doubles/TestRepository.h"

#include <gtest/gtest.h>

// The repository keeps the one registered calculation-services object and
// hands it out through its interface; a reset of the experiment keeps it.
TEST(RepositoryCalculationServicesTest, KeepsTheRegisteredServicesUntilUnregistered)
{
    RepositoryTestScope scope;
    TestRepository& repository = scope.Repository();
    repository.Startup();
    ZData::IRepository* face = ZData::Repository();
    ASSERT_EQ(face, static_cast<ZData::IRepository*>(&repository));
    FakeCalculationServices first;
    FakeCalculationServices second;

    EXPECT_EQ(face->GetCalculationServices(), nullptr);
    face->RegisterCalculationServices(&first);
    EXPECT_EQ(face->GetCalculationServices(), &first);
    repository.Reset();
    EXPECT_EQ(face->GetCalculationServices(), &first);
    face->RegisterCalculationServices(&second);
    EXPECT_EQ(face->GetCalculationServices(), &second);
    face->UnregisterCalculationServices();
    EXPECT_EQ(face->GetCalculationServices(), nullptr);
    // Nothing registered: unregistering again changes nothing.
    face->UnregisterCalculationServices();
    EXPECT_EQ(face->GetCalculationServices(), nullptr);
}

// Data-model tests reach the services through the fake repository as they
// would through the real one.
TEST(RepositoryCalculationServicesTest, FakeRepositoryHandsOutTheRegisteredServices)
{
    FakeRepository repository;
    FakeCalculationServices services;
    EXPECT_EQ(ZData::Repository()->GetCalculationServices(), nullptr);
    ZData::Repository()->RegisterCalculationServices(&services);
    ZCalculationSupport::ICalculationServices* found = ZData::Repository()->GetCalculationServices();
    ASSERT_EQ(found, &services);
    EXPECT_EQ(found->GetUserCurveFitExpressionService(), &services);
    ZData::Repository()->UnregisterCalculationServices();
    EXPECT_EQ(ZData::Repository()->GetCalculationServices(), nullptr);
}
